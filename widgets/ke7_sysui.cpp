/*
 * Provides the field checks that dialogs run before accepting input, plus two layout helpers. Each
 * FeldLeer overload decides emptiness for its control type and hands the verdict to
 * FeldLeerMelden. FeldLeerMelden shows the message and moves the focus through ControlFokus.
 */
#include "widgets/ke7_sysui.h"

#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/pexdirectoryedit.h"

#include "framework/ke7_sys.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

bool nurBlanks(const QString &text)
{
    // Only the space character counts as blank, so a tab makes the text non-empty, while an empty
    // text counts as blank.
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

} // namespace

bool FeldLeerMelden(TkelUiServices &ui, const QString &feldname, QWidget *control, bool leer)
{
    if (!leer)
        return false;
    MeldungFmt(ui, QStringLiteral("Das Feld %s muss ausgefüllt werden."), { feldname });
    ControlFokus(control);
    return true;
}

bool FeldLeer(TkelUiServices &ui, const QString &feldname, QLineEdit *control)
{
    // A null control counts as filled, so no message is shown.
    return FeldLeerMelden(ui, feldname, control, control && nurBlanks(control->text()));
}

bool FeldLeer(TkelUiServices &ui, const QString &feldname, QSpinBox *control)
{
    return FeldLeerMelden(ui, feldname, control, control && control->value() == 0);
}

bool FeldLeer(TkelUiServices &ui, const QString &feldname, TpexDirectoryEdit *control)
{
    return FeldLeerMelden(ui, feldname, control, control && control->text().isEmpty());
}

bool FeldLeer(TkelUiServices &ui, const QString &feldname, TkelDirectoryKeyComboBox *control)
{
    return FeldLeerMelden(ui, feldname, control, control && control->Directory().isEmpty());
}

void BreiteAnpassen(QWidget *control, std::optional<int> rand)
{
    if (!control || !control->parentWidget())
        return;
    const QRect client = control->parentWidget()->contentsRect();
    const int links = control->x() - client.left();
    // Take a client area 400 wide starting at x 0 and a control at x 10. No margin gives 380, and
    // a margin of 20 gives 370.
    const int breite = client.width() - links - rand.value_or(links);
    control->resize(qMax(0, breite), control->height());
}

void ControlFokus(QWidget *control)
{
    if (!control)
        return;
    // Each ancestor that is a tab page gets its tab selected, so nested tab widgets all turn to
    // the path that leads to the control.
    for (QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
        // A tab widget keeps its pages in an internal stacked widget.
        auto *stapel = qobject_cast<QStackedWidget *>(w->parentWidget());
        auto *tabs = stapel ? qobject_cast<QTabWidget *>(stapel->parentWidget()) : nullptr;
        if (tabs) {
            const int index = tabs->indexOf(w);
            if (index >= 0)
                tabs->setCurrentIndex(index);
        }
    }
    // This is checked only after the tabs have changed, since a control on a hidden page is not
    // visible before that.
    if (control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::OtherFocusReason);
}
