#pragma once

#include <QString>
#include <QStringList>

// The app's language: its own translations, built in as ":/i18n/vantel_CODE.qm", Qt's own
// for the words of its standard dialogs where Qt ships them, and the locale that formats the
// numbers shown, and the pictures that carry words. English is the source language and needs no
// file.
class Translations
{
public:
    static inline const QString sourceLanguage = QStringLiteral("en");

    // The language codes the app speaks: "en" and one per built-in translation, sorted.
    static QStringList available();
    // The language of the first of uiLanguages (such as "hi-IN") the app speaks, or "en".
    static QString choose(const QStringList& uiLanguages);
    // Installs the translators of code (one of available()) and formats numbers by its locale;
    // "en" keeps the source texts and the system's locale. False when code has no translation.
    static bool install(const QString& code);
    // Removes what install() put in place and formats numbers by the system's locale again.
    static void uninstall();
    // The picture at path (":/DIR/NAME") as the installed language draws it: ":/DIR/CODE/NAME"
    // when there is one, else path itself.
    static QString picture(const QString& path);
};
