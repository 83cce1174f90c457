// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTranslator>
#include <memory>
#include <vector>

#include "platform/bundle/Bundle.h"

// The translations of the window's texts (the bundle's Resources/translations/launcher_<ll>.qm)
// and of Qt's own (qtbase_<ll>.qm from Qt's translations folder) for the user's languages,
// installed into the application while this object lives. English is the source language: a
// language after English in the list is never used, and a text without a translation, or a
// translation file that is missing or broken, shows the English text.
class Translations {
  public:
    explicit Translations(const Bundle &bundle,
                          const QStringList &languages = Bundle::preferredLocalizations());
    ~Translations();
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

  private:
    std::vector<std::unique_ptr<QTranslator>> translators;
};
