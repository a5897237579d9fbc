/*
 * Finds the built-in translations, picks one for the user and switches texts, number format and
 * pictures to it. Two function-local statics hold the state: the installed code and the
 * translators, which must stay alive while Qt uses them. install() starts from uninstall(), so at
 * most one language is in place at a time.
 */
#include "Platform/System/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

namespace {
const QString appFilePrefix = QStringLiteral("vantel_");
const QString appDirectory = QStringLiteral(":/i18n");
// Qt splits its own texts by module; the widgets' words are in qtbase.
const QString qtFileName = QStringLiteral("qtbase");

QString& installedCode()
{
    static QString code = Translations::sourceLanguage;
    return code;
}

std::vector<std::unique_ptr<QTranslator>>& installed()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

// The system's locale, but the C locale as C itself writes numbers: without grouping.
QLocale systemLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale::c() : system;
}

QString languageOf(const QString& uiLanguage)
{
    // Both "hi-IN" and "hi_IN" give "hi", and "zh-Hant-TW" gives "zh".
    return uiLanguage.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}
} // namespace

QStringList Translations::available()
{
    QStringList codes {sourceLanguage};
    const QStringList files
        = QDir(appDirectory).entryList({appFilePrefix + QStringLiteral("*.qm")}, QDir::Files);
    // "vantel_hi.qm" loses its 7-character prefix and the 3 characters of ".qm", which leaves
    // "hi".
    for (const QString& file : files)
        codes.append(file.mid(appFilePrefix.size()).chopped(3));
    codes.sort();
    return codes;
}

QString Translations::choose(const QStringList& uiLanguages)
{
    const QStringList codes = available();
    // The user's order decides: with "en" and "hi" available, "fr-FR", "hi-IN", "en-US" gives
    // "hi".
    for (const QString& uiLanguage : uiLanguages) {
        const QString code = languageOf(uiLanguage);
        if (codes.contains(code))
            return code;
    }
    return sourceLanguage;
}

bool Translations::install(const QString& code)
{
    // Undone first, so that a failed load below leaves the source language and the system's
    // locale, not half of the previous language.
    uninstall();
    if (code == sourceLanguage)
        return true;
    auto own = std::make_unique<QTranslator>();
    if (!own->load(appFilePrefix + code, appDirectory))
        return false;
    // Qt does not take ownership, so the translator moves to installed() to stay alive.
    QCoreApplication::installTranslator(own.get());
    installed().push_back(std::move(own));
    // Qt ships its words for some languages only; without them its dialogs stay English.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QLocale(code), qtFileName, QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        installed().push_back(std::move(qt));
    }
    QLocale::setDefault(QLocale(code));
    installedCode() = code;
    return true;
}

void Translations::uninstall()
{
    for (const auto& translator : installed())
        QCoreApplication::removeTranslator(translator.get());
    installed().clear();
    installedCode() = sourceLanguage;
    QLocale::setDefault(systemLocale());
}

QString Translations::picture(const QString& path)
{
    if (installedCode() == sourceLanguage)
        return path;
    const QFileInfo file(path);
    // With "hi" installed, ":/Assets/sms.png" is looked for as ":/Assets/hi/sms.png".
    const QString translated
        = file.path() + QLatin1Char('/') + installedCode() + QLatin1Char('/') + file.fileName();
    return QFileInfo::exists(translated) ? translated : path;
}
