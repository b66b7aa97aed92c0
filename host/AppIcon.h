#pragma once

#include <QIcon>

namespace tivora {

// The client's own mark (a yellow rounded square with a black disc) at 32, 128 and 256
// pixels, for its windows and the task bar.
QIcon applicationIcon();

} // namespace tivora
