// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace WebAddress {

// `text` as a web address (http or https, with a host); none for anything else, so that a text
// not ours to trust (a strings file) opens no file, script or other scheme.
std::optional<QUrl> fromText(const QString &text);

}  // namespace WebAddress
