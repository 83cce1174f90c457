// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pages/WindowBackground.h"

#include <cmath>
#include <initializer_list>

namespace {

// Relative luminance, 0 for black to 1 for white: each sRGB component is made linear, then
// weighted by how bright the eye finds it. The conversion to RGB comes first because a QColor may
// hold another colour model.
double luminance(const QColor &colour) {
    const auto linear = [](float c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// The text roles drawn straight on the window's background: labels, group titles, check-box
// labels, and the toolbar's buttons.
constexpr std::initializer_list<QPalette::ColorRole> textRoles{QPalette::WindowText,
                                                               QPalette::ButtonText};

// One failing role is enough to reject the background. Only the Active colours are asked here;
// adjusted checks the Inactive ones itself.
bool readsOn(const QPalette &palette, const QColor &background) {
    for (const QPalette::ColorRole role : textRoles)
        if (WindowBackground::contrast(palette.color(QPalette::Active, role), background) <
            WindowBackground::minimumContrast)
            return false;
    return true;
}

}  // namespace

QColor WindowBackground::grey() {
    return QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1.0f);
}

// Taking the lighter colour on top makes the order of the arguments irrelevant, and the 0.05 keeps
// the divisor above zero for black. Black on grey() gives about 0.837 / 0.05, or 16.7.
double WindowBackground::contrast(const QColor &a, const QColor &b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette WindowBackground::adjusted(const QPalette &palette) {
    QPalette out = palette;
    const QColor background =
        readsOn(palette, grey()) ? grey() : palette.color(QPalette::Active, QPalette::Window);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        out.setColor(group, QPalette::Window, background);
    const QColor black(Qt::black), white(Qt::white);
    // The two contrasts multiply to 21, so the greater is at least about 4.58 and the colour
    // picked here meets minimumContrast on every background.
    const QColor readable =
        contrast(black, background) >= contrast(white, background) ? black : white;
    for (const QPalette::ColorRole role : textRoles)
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            if (contrast(out.color(group, role), background) < minimumContrast)
                out.setColor(group, role, readable);
    return out;
}
