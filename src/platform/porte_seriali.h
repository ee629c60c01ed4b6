#pragma once
// Serial ports are kept as numbers (1 to 9), as the windows offer them. This is the one place
// that turns such a number into the device to open.
#include <QString>

// The setting "porte"/"COMn" when present (a path such as /dev/serial/by-id/...), else
// /dev/ttyUSB(n-1) on Linux and COMn on Windows.
QString DispositivoPorta(int porta);
