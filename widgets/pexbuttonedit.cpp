/*
 * Puts a chooser button inside a line edit as a trailing QLineEdit action, with one icon image per
 * mode. The action's trigger calls the subclass's KnopfGeklickt, and TpexButtonEdit turns that
 * call into the OnButtonClick signal.
 */
#include "widgets/pexbuttonedit.h"

#include "widgets/ke7_qtuiservices.h"

#include <QAction>
#include <QEvent>
#include <QIcon>

// The glyphs live in a resource of the static widgets library; registering it here keeps
// the linker from dropping it.
static void ressourcenLaden()
{
    // The local static makes the registration run only once, however many edits are built.
    static const bool geladen = [] {
        Q_INIT_RESOURCE(kelalbum);
        return true;
    }();
    Q_UNUSED(geladen);
}

TpexCustomButtonedEdit::TpexCustomButtonedEdit(const QString &glyphe, QWidget *parent, TkelUiServices *ui)
    : QLineEdit(parent)
    , m_ui(ui)
{
    ressourcenLaden();
    const QString basis = QStringLiteral(":/icons/") + glyphe;
    QIcon icon;
    icon.addFile(basis + QStringLiteral("0.png"), QSize(), QIcon::Normal);
    icon.addFile(basis + QStringLiteral("1.png"), QSize(), QIcon::Disabled);
    icon.addFile(basis + QStringLiteral("2.png"), QSize(), QIcon::Active);
    m_knopf = addAction(icon, QLineEdit::TrailingPosition);
    connect(m_knopf, &QAction::triggered, this, [this] { KnopfGeklickt(); });
}

TkelUiServices &TpexCustomButtonedEdit::ui()
{
    if (m_ui)
        return *m_ui;
    // Edits without services of their own share this one instance.
    static TkelQtUiServices echt;
    return echt;
}

void TpexCustomButtonedEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        m_knopf->setEnabled(isEnabled());
}

TpexButtonEdit::TpexButtonEdit(QWidget *parent, TkelUiServices *ui)
    : TpexCustomButtonedEdit(QStringLiteral("ellipsis"), parent, ui)
{
}

void TpexButtonEdit::KnopfGeklickt()
{
    emit OnButtonClick();
}
