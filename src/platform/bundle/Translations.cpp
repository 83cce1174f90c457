// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bundle/Translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include "platform/bundle/Bundle.h"
#include "platform/diagnostics/LauncherLog.h"

Translations::Translations(const Bundle &bundle, const QStringList &languages) {
    QStringList wanted;
    for (const QString &lang : languages) {
        // Stops at the first English entry, whose texts are already in the program: de_DE, de, en,
        // fr leaves de_DE and de.
        if (lang == QLatin1String("en") || lang.startsWith(QLatin1String("en_")))
            break;
        wanted.append(lang);
    }
    const QString ours = bundle.resourcePath() + QStringLiteral("/translations/launcher_");
    const QString qts =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_");
    // The application asks the translator installed last first, so the most wanted goes last.
    for (auto lang = wanted.crbegin(); lang != wanted.crend(); ++lang) {
        // Qt's file goes first, so for the same language the launcher's own is asked before it.
        // For de_DE and de the order of installation is qtbase_de, launcher_de, qtbase_de_DE,
        // launcher_de_DE.
        for (const QString &stem : {qts, ours}) {
            const QString file = stem + *lang + QStringLiteral(".qm");
            if (!QFileInfo::exists(file))
                continue;
            auto translator = std::make_unique<QTranslator>();
            if (!translator->load(file)) {
                qCWarning(launcherLog)
                    << "Translation" << file << "cannot be read; its texts stay in English";
                continue;
            }
            // The application keeps only the plain pointer and does not own the translator; the
            // vector does. Moving the unique_ptr leaves the translator at the same address, so the
            // pointer stays good.
            QCoreApplication::installTranslator(translator.get());
            translators.push_back(std::move(translator));
        }
    }
}

// Takes every translator out of the application before the vector frees it, so no look-up reaches
// a deleted one.
Translations::~Translations() {
    for (const auto &translator : translators)
        QCoreApplication::removeTranslator(translator.get());
}
