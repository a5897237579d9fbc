#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

// The text of a facility column ("yes" in every shipped entry). A directory holds only a few
// distinct values, so each is kept once for the whole run and a field holds its number: four
// bytes in place of a QString's 24, about 10 MB less at 100,000 hospitals. It reads, compares
// and converts as the text it holds; an empty text reads as a null QString.
class FacilityText
{
public:
    FacilityText() = default;
    // Implicit, so that a field takes a QString as a QString field would.
    FacilityText(const QString& text); // NOLINT(google-explicit-constructor)

    // The text itself, kept for the whole run.
    operator const QString&() const; // NOLINT(google-explicit-constructor)
    operator QVariant() const; // NOLINT(google-explicit-constructor)

    friend bool operator==(FacilityText, FacilityText) = default;
    friend bool operator==(const FacilityText& facility, const QString& text)
    {
        return static_cast<const QString&>(facility) == text;
    }

private:
    // 0 is the empty text.
    quint32 number = 0;
};
