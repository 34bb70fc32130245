/*
 * Reads and writes line-based text files. Writing puts CRLF after each line and encodes the lines
 * as Windows-1252, or as UTF-8 with a BOM when any line holds a character outside that code page,
 * then replaces the file atomically. Reading takes a UTF-8 or UTF-16 BOM into account, falls back
 * to Windows-1252 and splits on CR, LF or CRLF. Failures become TkelFehler.
 */
#include "framework/ke7_textdatei.h"

#include "framework/ke7_atomar.h"
#include "framework/ke7_error.h"
#include "framework/pex_ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

bool TextBrauchtUtf8(const QString &text)
{
    return !PexIni::inCp1252(text);
}

QByteArray TextdateiKodieren(const QStringList &zeilen)
{
    // A single line outside Windows-1252 switches every line to UTF-8, so the file keeps one
    // encoding.
    bool utf8 = false;
    for (const QString &z : zeilen) {
        if (TextBrauchtUtf8(z)) {
            utf8 = true;
            break;
        }
    }
    QByteArray out;
    if (utf8)
        out.append("\xEF\xBB\xBF");
    for (const QString &z : zeilen) {
        out.append(utf8 ? z.toUtf8() : PexIni::nachCp1252(z));
        // The last line gets CRLF too, so {"a","b"} becomes "a\r\nb\r\n".
        out.append("\r\n");
    }
    return out;
}

static QString schreibFehlerText(const QString &path, const QString &grund)
{
    QString t = QLatin1String("Die Datei\r") + path + QLatin1String("\rkann nicht geschrieben werden.");
    if (!grund.isEmpty())
        t += QLatin1String("\r") + grund;
    return t;
}

void DateiAtomarSchreiben(const QString &path, const QByteArray &bytes)
{
    QString grund;
    if (!DateiAtomarErsetzen(path, bytes, &grund))
        throw TkelFehler(schreibFehlerText(path, grund));
}

void TextdateiSchreiben(const QString &path, const QStringList &zeilen)
{
    DateiAtomarSchreiben(path, TextdateiKodieren(zeilen));
}

QStringList TextZeilenDekodieren(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = dec(bytes.mid(2));
    } else {
        text = PexIni::vonCp1252(bytes);
    }

    QStringList zeilen;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            zeilen.append(text.mid(start, i - start));
            // CR followed by LF is one line end, while a lone CR or LF each ends a line. For
            // example, "a\r\n\nb" gives "a", "" and "b".
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Text after the last line end forms one more line. A trailing line end adds no empty line,
    // and empty input gives an empty list.
    if (start < n)
        zeilen.append(text.mid(start));
    return zeilen;
}

QStringList TextdateiLesen(const QString &path)
{
    QFile f(path);
    // A missing file reads as no lines rather than an error.
    if (!f.exists())
        return {};
    if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly))
        throw TkelFehler(QLatin1String("Die Datei\r") + path + QLatin1String("\rkann nicht gelesen werden.")
            + (f.errorString().isEmpty() ? QString() : QLatin1String("\r") + f.errorString()));
    return TextZeilenDekodieren(f.readAll());
}
