/*
 * Implements a line edit that holds either free text or one of four number kinds. Key presses are
 * checked character by character, and the alignment follows the kind and the focus. When the focus
 * leaves a number field, its text is rewritten in normal form. Both parse helpers throw
 * TkelFehler; Normalform builds on them, and focusOutEvent turns a thrown error into a deferred
 * message that puts the focus back. A textChanged handler makes pasted multi-line text
 * single-line.
 */
#include "widgets/pexedit.h"

#include "framework/ke7_error.h"
#include "widgets/ke7_qtuiservices.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

#include <cmath>

namespace {

// Builds the German locale with group separators neither written nor accepted, so "1.000" fails to
// parse instead of reading as a thousand, and output never contains a dot.
QLocale deutsch()
{
    QLocale l(QLocale::German, QLocale::Germany);
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

// Blank text counts as 0; anything else must parse whole as a plain int, so "1,5" or a value
// beyond int range throws, and the message quotes the untrimmed text.
int alsInteger(const QString &text)
{
    const QString t = TrimBlanks(text);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int wert = t.toInt(&ok);
    if (!ok)
        throw TkelFehler(QLatin1Char('\'') + text + QStringLiteral("' ist kein gültiger Integerwert"));
    return wert;
}

double alsZahl(const QString &text)
{
    bool ok = false;
    const double wert = deutsch().toDouble(TrimBlanks(text), &ok);
    if (!ok || !std::isfinite(wert))
        throw TkelFehler(QLatin1Char('\'') + text + QStringLiteral("' ist kein gültiger Gleitkommawert"));
    return wert;
}

} // namespace

TpexEdit::TpexEdit(QWidget *parent, TkelUiServices *ui)
    : QLineEdit(parent)
    , m_ui(ui)
{
    // A pasted text can bring line breaks that a one-line field shows as odd glyphs and that
    // no title or settings value can hold: each becomes a blank where it is entered.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Returning on text without CR or LF also ends the recursion, since setText below fires
        // textChanged again with the cleaned text.
        if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
            return;
        const QString einzeilig = Einzeilig(text);
        // Moves the cursor back by as many characters as the text lost, clamped to the new length;
        // for example, a text shrinking from 12 to 11 characters with the cursor at 12 puts it at
        // 11.
        const int cursor = qMin(cursorPosition() - int(text.size() - einzeilig.size()), int(einzeilig.size()));
        setText(einzeilig);
        setCursorPosition(qMax(0, cursor));
    });
}

void TpexEdit::setUiServices(TkelUiServices *ui)
{
    m_ui = ui;
}

// Without injected services every such edit shares one function-local TkelQtUiServices, created on
// first use.
TkelUiServices &TpexEdit::ui()
{
    if (m_ui)
        return *m_ui;
    static TkelQtUiServices echt;
    return echt;
}

// Realigns at once because the alignment depends on whether the kind is a number.
void TpexEdit::setDataType(TpexDataType typ)
{
    m_typ = typ;
    ausrichten();
}

int TpexEdit::IntegerWert() const
{
    return alsInteger(text());
}

void TpexEdit::setIntegerWert(int wert)
{
    if (m_typ == TpexDataType::pexdtWord && wert < 0)
        throw TkelFehler(QStringLiteral("Wert kann nicht nagativ sein"));
    setText(QString::number(wert));
}

// Whitespace-only text gives an empty string for every kind; Float keeps up to 15 significant
// digits in German form, so "  3,50" becomes "3,5".
QString TpexEdit::Normalform() const
{
    const QString t = text();
    if (TrimBlanks(t).isEmpty())
        return QString();
    switch (m_typ) {
    case TpexDataType::pexdtText:
        return t;
    case TpexDataType::pexdtWord: {
        const int wert = alsInteger(t);
        if (wert < 0)
            throw TkelFehler(QStringLiteral("Wert kann nicht nagativ sein"));
        return QString::number(wert);
    }
    case TpexDataType::pexdtInteger:
        return QString::number(alsInteger(t));
    case TpexDataType::pexdtFloat:
        return deutsch().toString(alsZahl(t), 'g', 15);
    case TpexDataType::pexdtCurrency: {
        // A currency keeps four decimals; trailing zeros are not shown.
        QString s = deutsch().toString(std::round(alsZahl(t) * 10000.0) / 10000.0, 'f', 4);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(Dezimaltrenner()))
            s.chop(1);
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    }
    // Reached only for a value outside the enumeration.
    return t;
}

bool TpexEdit::zeichenErlaubt(QChar c) const
{
    // Control characters and DEL pass, so the text of Backspace, Enter or Ctrl shortcuts is never
    // blocked; the checks then narrow by kind: digits for all, signs from Integer on, the comma
    // only for Float and Currency.
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        return true;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return true;
    if (m_typ == TpexDataType::pexdtWord)
        return false;
    if (c == QLatin1Char('+') || c == QLatin1Char('-'))
        return true;
    if (m_typ == TpexDataType::pexdtInteger)
        return false;
    if (c != Dezimaltrenner())
        return false;
    // A second separator is refused; one inside the selection is about to be replaced.
    QString rest = text();
    if (hasSelectedText())
        rest.remove(selectionStart(), selectedText().size());
    return !rest.contains(Dezimaltrenner());
}

void TpexEdit::keyPressEvent(QKeyEvent *event)
{
    // One refused character rejects the whole key text; keys with empty text, such as the arrows,
    // reach QLineEdit unchecked, and signs are accepted anywhere, their position being judged only
    // when the text is parsed.
    if (istZahl() && !isReadOnly()) {
        const QString t = event->text();
        for (const QChar c : t) {
            if (!zeichenErlaubt(c)) {
                ui().beep();
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TpexEdit::ausrichten()
{
    setAlignment(istZahl() && !hasFocus() ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

void TpexEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    ausrichten();
}

void TpexEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Switching to another window or opening a menu does not leave the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    ausrichten();
    if (!istZahl())
        return;
    // Writes only on a difference, so an unchanged field keeps its cursor and undo history, which
    // setText would reset.
    try {
        const QString normal = Normalform();
        if (normal != text())
            setText(normal);
    } catch (const TkelFehler &fehler) {
        // Not from inside the focus change: the message box would fight with it.
        const QString meldung = fehler.text();
        // The message is captured by value because fehler ends with the catch block; with this as
        // context the call is dropped if the edit is destroyed first.
        QTimer::singleShot(0, this, [this, meldung] {
            Fehlermeldung(ui(), meldung);
            setFocus(Qt::OtherFocusReason);
        });
    }
}
