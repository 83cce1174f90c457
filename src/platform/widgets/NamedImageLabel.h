// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QString>

class Bundle;

// A label showing a bundle's image of a name. The image is looked up when the label is first
// shown, so an image registered after the window was built (made at start-up) is found. The
// window binder hands it the bundle; until then it shows nothing.
class NamedImageLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName)
  public:
    explicit NamedImageLabel(QWidget *parent = nullptr);

    QString imageName() const { return name; }
    void setImageName(const QString &imageName);
    // The bundle the image is taken from; it must outlive the label.
    void setBundle(const Bundle *imageBundle);

    // Looks the image up again (after the bundle's image of that name changed).
    void reload();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    QString name;
    const Bundle *bundle = nullptr;
    bool loaded = false;
};
