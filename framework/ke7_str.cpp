/*
 * Text helpers with fixed behaviour: trimming of the blank U+0020, field extraction, literal
 * replacement, case mapping per code point, reduction to file-name-safe forms, zero padding, and
 * one German, case-insensitive collation. Dateiname builds on ZeichenErsetzen and AlleErsetzen,
 * and Umlautname builds on Kleinbuchstaben. The comparison and sorting functions all go through
 * the per-thread collator of TextCollator.
 */
#include "framework/ke7_str.h"

#include <QLocale>

#include <algorithm>

QString TrimBlanksRight(const QString &text)
{
    qsizetype ende = text.size();
    while (ende > 0 && text.at(ende - 1) == QLatin1Char(' '))
        --ende;
    // Returns the input as is when there is nothing to cut.
    return ende == text.size() ? text : text.left(ende);
}

QString TrimBlanksLeft(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    return start == 0 ? text : text.mid(start);
}

QString TrimBlanks(const QString &text)
{
    return TrimBlanksLeft(TrimBlanksRight(text));
}

QString Feld(const QString &text, QChar trenner, int n)
{
    if (n < 0)
        return QString();
    // Field 0 is returned untrimmed, unlike every later field.
    if (n == 0) {
        const qsizetype i = text.indexOf(trenner);
        return i < 0 ? text : text.left(i);
    }
    qsizetype pos = -1;
    // Each step looks for the next separator after the previous one. For example, Feld("a; b ;c",
    // ';', 1) stops at index 1, the next ";" is at 5, and " b " trims to "b".
    for (int k = 0; k < n; ++k) {
        pos = text.indexOf(trenner, pos + 1);
        if (pos < 0)
            return QString();
    }
    const qsizetype ende = text.indexOf(trenner, pos + 1);
    // ende < 0 means the field runs to the end of the text, so Feld("a;b", ';', 1) gives "b".
    return TrimBlanks(text.mid(pos + 1, ende < 0 ? -1 : ende - pos - 1));
}

QString AlleErsetzen(const QString &text, const QString &alt, const QString &neu)
{
    if (alt.isEmpty())
        return text;
    QString ergebnis = text;
    // QString::replace scans left to right, non-overlapping, and never rescans inserted text.
    ergebnis.replace(alt, neu, Qt::CaseSensitive);
    return ergebnis;
}

namespace {

// Applies a per-character mapping to every code point, surrogate pairs included.
template <typename Abbildung> QString ProCodepunkt(const QString &text, Abbildung abbildung)
{
    QString ergebnis;
    ergebnis.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        char32_t cp = c.unicode();
        // A valid pair becomes one code point and the index skips its low half; a lone surrogate
        // is passed to the mapping as it is.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        }
        const char32_t neu = abbildung(cp);
        // A mapped code point above U+FFFF is written back as two code units.
        if (QChar::requiresSurrogates(neu)) {
            ergebnis.append(QChar(QChar::highSurrogate(neu)));
            ergebnis.append(QChar(QChar::lowSurrogate(neu)));
        } else {
            ergebnis.append(QChar(char16_t(neu)));
        }
    }
    return ergebnis;
}

} // namespace

QString Grossbuchstaben(const QString &text)
{
    return ProCodepunkt(text, [](char32_t cp) { return QChar::toUpper(cp); });
}

QString Kleinbuchstaben(const QString &text)
{
    return ProCodepunkt(text, [](char32_t cp) { return QChar::toLower(cp); });
}

bool TextGleich(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Umlautname(const QString &text)
{
    // NFC first turns a decomposed a + U+0308 into ä, and lowering then maps Ä to ä, so both reach
    // the umlaut cases; for example, "Äpfel Öl" becomes "aepfel_oel".
    const QString klein = Kleinbuchstaben(text.normalized(QString::NormalizationForm_C));
    QString ergebnis;
    ergebnis.reserve(klein.size() + 8);
    const qsizetype n = klein.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = klein.at(i).unicode();
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || c == u'_') {
            ergebnis.append(QChar(c));
            continue;
        }
        switch (c) {
        case u'ä':
            ergebnis.append(QLatin1String("ae"));
            break;
        case u'ö':
            ergebnis.append(QLatin1String("oe"));
            break;
        case u'ü':
            ergebnis.append(QLatin1String("ue"));
            break;
        case u'ß':
            ergebnis.append(QLatin1String("ss"));
            break;
        default:
            // Any other character, such as "é", "-" or a blank, becomes a single "_".
            ergebnis.append(QLatin1Char('_'));
            // A character beyond U+FFFF is one character, not two.
            if (QChar::isHighSurrogate(c) && i + 1 < n && klein.at(i + 1).isLowSurrogate())
                ++i;
        }
    }
    return ergebnis;
}

namespace {

bool ZeichenErlaubt(char16_t c)
{
    // Every code unit above 255, surrogate halves included, passes unchanged.
    if (c > 255)
        return true;
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return true;
    switch (c) {
    case u' ':
    case u'$':
    case u'-':
    case u'@':
    case u'_':
    case u'~':
    case u'Ä':
    case u'Ö':
    case u'Ü':
    case u'ä':
    case u'ö':
    case u'ü':
    case u'ß':
        return true;
    default:
        return false;
    }
}

} // namespace

QString Einzeilig(const QString &text)
{
    // Without any CR or LF the text is returned untouched.
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString s = text;
    // CR LF is replaced first so that the pair gives one blank, not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString ZeichenErsetzen(const QString &text, QChar ersatz)
{
    QString ergebnis = text;
    // Works on UTF-16 code units in place, so a character beyond U+FFFF is two units above 255 and
    // stays.
    QChar *daten = ergebnis.data();
    for (qsizetype i = 0; i < ergebnis.size(); ++i) {
        if (!ZeichenErlaubt(daten[i].unicode()))
            daten[i] = ersatz;
    }
    return ergebnis;
}

QString Dateiname(const QString &text)
{
    QString s = ZeichenErsetzen(text, QLatin1Char('_'));
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    // A single pass only: "a   b" becomes "a___b" and then "a__b", because once the first pair is
    // consumed the third "_" has no partner.
    return AlleErsetzen(s, QStringLiteral("__"), QStringLiteral("_"));
}

QString FuehrendeNullen(qint64 zahl, int stellen)
{
    QString ziffern = QString::number(zahl);
    // The sign is taken off so that the padding goes between it and the digits: -7 with 4 places
    // gives "7", then "0007", then "-0007".
    const bool negativ = ziffern.startsWith(QLatin1Char('-'));
    if (negativ)
        ziffern.remove(0, 1);
    if (ziffern.size() < stellen)
        ziffern.prepend(QString(stellen - ziffern.size(), QLatin1Char('0')));
    if (negativ)
        ziffern.prepend(QLatin1Char('-'));
    return ziffern;
}

const QCollator &TextCollator()
{
    // QCollator initialises itself lazily and is not safe to share between threads.
    thread_local const QCollator collator = [] {
        // The lambda runs once per thread, on that thread's first call; later calls return the
        // same collator.
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

int TextVergleich(const QString &a, const QString &b)
{
    return TextCollator().compare(a, b);
}

// Direct comparison beats QCollatorSortKey here: ICU's compare has a fast path for Latin text
// and stops at the first difference, while a sort key always covers the whole text (measured
// twice as slow for 20000 photo paths).
void TextSortieren(QStringList &liste)
{
    const QCollator &collator = TextCollator();
    // stable_sort keeps texts the collator calls equal, such as ones differing only in case, in
    // their input order.
    std::stable_sort(
        liste.begin(), liste.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

void ItemsNachTextSortieren(TkelKeyItems &items)
{
    const QCollator &collator = TextCollator();
    // Compares only the items' text fields, and items with equal text keep their order.
    std::stable_sort(items.begin(), items.end(),
        [&](const TkelKeyItem &a, const TkelKeyItem &b) { return collator.compare(a.text, b.text) < 0; });
}
