// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Sets the locale variables (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) for one test, those not given
// unset, and puts them back when it goes.
class LocaleEnvironment {
  public:
    explicit LocaleEnvironment(const QHash<QString, QString> &values);
    ~LocaleEnvironment();
    LocaleEnvironment(const LocaleEnvironment &) = delete;
    LocaleEnvironment &operator=(const LocaleEnvironment &) = delete;

    static const char *const variables[4];

  private:
    QHash<const char *, QByteArray> saved;
};
