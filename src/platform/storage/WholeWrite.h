// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

// Writes all of `bytes` to the open file `descriptor`, going on after a short or an interrupted
// write. False when a write fails, with errno saying why (ENOSPC for one that took no byte).
bool writeWhole(int descriptor, QByteArrayView bytes);
