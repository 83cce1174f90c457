// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/NamedImageLabel.h"

#include <QPixmap>

#include "platform/bundle/Bundle.h"

// The setters only mark the image stale and reload at once when the label is visible; otherwise
// the next show event does the lookup.
NamedImageLabel::NamedImageLabel(QWidget *parent) : QLabel(parent) {}

void NamedImageLabel::setImageName(const QString &imageName) {
    name = imageName;
    loaded = false;
    if (isVisible())
        reload();
}

void NamedImageLabel::setBundle(const Bundle *imageBundle) {
    bundle = imageBundle;
    loaded = false;
    if (isVisible())
        reload();
}

void NamedImageLabel::reload() {
    // Set even when no image is found, so later shows don't repeat the lookup; a new name, a new
    // bundle or a direct reload() does.
    loaded = true;
    const QImage image = name.isEmpty() || !bundle ? QImage() : bundle->imageNamed(name);
    if (image.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(image));
}

void NamedImageLabel::showEvent(QShowEvent *event) {
    if (!loaded)
        reload();
    QLabel::showEvent(event);
}
