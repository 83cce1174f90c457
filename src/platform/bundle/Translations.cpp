#include "platform/bundle/Translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include "platform/bundle/Bundle.h"
#include "platform/diagnostics/LauncherLog.h"

Translations::Translations(const Bundle &bundle)
    : Translations(bundle, Bundle::preferredLocalizations()) {}

Translations::Translations(const Bundle &bundle, const QStringList &languages) {
    QStringList wanted;
    for (const QString &lang : languages) {
        if (lang == QLatin1String("en") || lang.startsWith(QLatin1String("en_")))
            break;
        wanted.append(lang);
    }
    const QString ours = bundle.resourcePath() + QStringLiteral("/translations/launcher_%1.qm");
    const QString qts =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_%1.qm");
    // The application asks the translator installed last first, so the most wanted goes last.
    for (auto lang = wanted.crbegin(); lang != wanted.crend(); ++lang) {
        for (const QString &pattern : {qts, ours}) {
            const QString file = pattern.arg(*lang);
            if (!QFileInfo::exists(file))
                continue;
            auto translator = std::make_unique<QTranslator>();
            if (!translator->load(file)) {
                qCWarning(launcherLog)
                    << "Translation" << file << "cannot be read; its texts stay in English";
                continue;
            }
            QCoreApplication::installTranslator(translator.get());
            translators.push_back(std::move(translator));
            loaded.prepend(file);
        }
    }
}

Translations::~Translations() {
    for (const auto &translator : translators)
        QCoreApplication::removeTranslator(translator.get());
}
