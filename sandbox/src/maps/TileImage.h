#pragma once

#include <QByteArray>

// A 256 px PNG map tile showing its own "z/x/y" in large digits over a tint of its position,
// drawn without any font so the sandbox needs no display.
QByteArray tilePng(int z, int x, int y);
