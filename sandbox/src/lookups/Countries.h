#pragma once

#include <QJsonArray>

// Countries for addresses and payment profiles.
namespace Countries {

// [{"id","name"}] sorted by name.
QJsonArray json();

} // namespace Countries
