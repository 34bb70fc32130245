#pragma once

#include <QString>
#include <QStringList>

// What every writer of HTML pages shares: the encoder for plain text, the closing lines of a
// page, the banner comment at its start and the body colour line. Pages are collected as
// lines and written as a whole with TextdateiSchreiben (Windows-1252, CR LF), so a page is
// never left half-written on disk.

// Replaces 21 characters by named entities, one character after the other in a fixed order
// with "&" first, so the "&" of the entities inserted later stays as it is. The text is never
// taken as encoded already ("&amp;" gives "&amp;amp;"). The straight quote becomes "&rdquo;"
// and the German low quote "&ldquo;", so „…" comes out as a pair of curly quotes.
QString HtmlKodieren(const QString &text);

// The nine closing lines of a page: rule, today's date (the date of writing, dd.MM.yyyy), the
// line naming the program and its publisher (no link), and the ends of body and document.
// The program name is not encoded.
void HtmlFussSchreiben(QStringList &seite, const QString &programm);

// The three banner lines of 38 characters each: a rule, the publisher's comment, the rule.
void HtmlBannerSchreiben(QStringList &seite);
const QStringList &HtmlBanner();

// Completes a body tag begun on the line before: " TEXT=... ALINK=...>" with a leading blank.
QString HtmlKoerperFarben();
