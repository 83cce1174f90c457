// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/documents/WebAddress.h"

namespace WebAddress {

// Parses strictly, so that malformed text is refused and not repaired, then requires a host and
// one of the two web schemes.
std::optional<QUrl> fromText(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

}  // namespace WebAddress
