#include "framework/ke7_htm.h"

#include "framework/ke7_str.h"

#include <QDate>

namespace {

struct Ersetzung
{
    char16_t zeichen;
    const char *entity;
};

// The order is part of the rule: "&" must come first, or the entities of the later steps
// would be encoded again.
constexpr Ersetzung kErsetzungen[] = {
    { u'&', "&amp;" },
    { u'\u00E4', "&auml;" },
    { u'\u00F6', "&ouml;" },
    { u'\u00FC', "&uuml;" },
    { u'\u00DF', "&szlig;" },
    { u'\u00C4', "&Auml;" },
    { u'\u00D6', "&Ouml;" },
    { u'\u00DC', "&Uuml;" },
    { u'<', "&lt;" },
    { u'>', "&gt;" },
    { u'\u00A9', "&copy;" },
    { u'\u00AE', "&reg;" },
    { u'\u00A7', "&sect;" },
    { u'\u2122', "&trade;" },
    { u'\u00BB', "&raquo;" },
    { u'\u00AB', "&laquo;" },
    { u'\u00B6', "&para;" },
    { u'\u201E', "&ldquo;" },
    { u'"', "&rdquo;" },
    { u'\u00E8', "&egrave;" },
    { u'\u00E9', "&eacute;" },
};

const QString kRegel = QStringLiteral("<!----------------------------------->");

// The publisher's comment, padded with blanks to the width of the rule.
QString bannerKommentar()
{
    const QString anfang = QStringLiteral("<!-- tarnel kelAlbum");
    const QString ende = QStringLiteral(" -->");
    return anfang + QString(kRegel.size() - anfang.size() - ende.size(), QLatin1Char(' ')) + ende;
}

} // namespace

QString HtmlKodieren(const QString &text)
{
    // Each step runs over the result of the one before, as the rule describes; one pass per
    // step keeps the order's effect obvious and the texts are short titles.
    QString ergebnis = text;
    for (const Ersetzung &e : kErsetzungen) {
        const QChar c(e.zeichen);
        if (ergebnis.contains(c))
            ergebnis = AlleErsetzen(ergebnis, QString(c), QLatin1String(e.entity));
    }
    return ergebnis;
}

void HtmlFussSchreiben(QStringList &seite, const QString &programm)
{
    seite << QStringLiteral("<HR>") << QStringLiteral("<FONT SIZE=2>")
          << QStringLiteral("<P>Letzte Änderung am ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))
            + QStringLiteral(".&nbsp;")
          << QStringLiteral("<BOLD><font color=000000>")
          << QStringLiteral("Diese Seite wurde erstellt mit ") + programm
            // The publisher has no site the link could lead to: the name stays, as text.
            + QStringLiteral(" tarnel kelAlbum")
          << QStringLiteral("</BOLD></P>") << QStringLiteral("</FONT>") << QStringLiteral("</BODY>")
          << QStringLiteral("</HTML>");
}

const QStringList &HtmlBanner()
{
    static const QStringList banner { kRegel, bannerKommentar(), kRegel };
    return banner;
}

void HtmlBannerSchreiben(QStringList &seite)
{
    seite << HtmlBanner();
}

QString HtmlKoerperFarben()
{
    return QStringLiteral(" TEXT=\"#000000\" LINK=\"#0000ff\" VLINK=\"#800080\" ALINK=\"#ff0000\">");
}
