/*
 * Builds the OK/Cancel dialog base: a content panel over a fixed-height button bar. Its two
 * buttons mirror two window actions bound to F2 and Esc, which accept and reject the dialog. A
 * TkelParameter child loads at most once, guarded by m_geladen, and saves after each done() only
 * if it loaded. Two named subclasses add nothing.
 */
#include "widgets/pexformf2.h"

#include "framework/ke7_sys.h"
#include "widgets/ke7_application.h"
#include "widgets/ke7_parameter.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The button takes the action's text at creation and follows later text and enabled changes; a
// click triggers the action, so button and shortcut share one path. Left offsets 4 and 88 at width
// 75 place both buttons inside the 168-pixel panel.
QPushButton *knopf(QWidget *eltern, QAction *aktion, int links, const char *name)
{
    auto *b = new QPushButton(aktion->text(), eltern);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(links, 4, 75, 25);
    QObject::connect(b, &QPushButton::clicked, aktion, &QAction::trigger);
    QObject::connect(aktion, &QAction::changed, b, [b, aktion] {
        b->setText(aktion->text());
        b->setEnabled(aktion->isEnabled());
    });
    return b;
}

// Adding the action to the dialog makes its shortcut work while the dialog or any of its children
// has focus.
QAction *aktion(QWidget *dialog, const QString &text, const QKeySequence &taste, const char *name)
{
    auto *a = new QAction(text, dialog);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(taste);
    dialog->addAction(a);
    return a;
}

} // namespace

// Members are initialised in header declaration order, which puts each panel before the buttons
// placed in it and each action before its button; reordering those declarations would hand knopf
// unset pointers.
TFormF2Basis::TFormF2Basis(QWidget *parent)
    : TPexForm(parent)
    , pa_Client(new QWidget(this))
    , pa_button(new QWidget(this))
    , pa_ButtonRight(new QWidget(pa_button))
    , ax_OK(aktion(this, QStringLiteral("Speichern"), QKeySequence(Qt::Key_F2), "ax_OK"))
    , ax_Cancel(aktion(this, QStringLiteral("Abbruch"), QKeySequence(Qt::Key_Escape), "ax_Cancel"))
    , bb_OK(knopf(pa_ButtonRight, ax_OK, 4, "bb_OK"))
    , bb_Cancel(knopf(pa_ButtonRight, ax_Cancel, 88, "bb_Cancel"))
    , PAR(new TkelParameter(this))
{
    pa_Client->setObjectName(QStringLiteral("pa_Client"));
    pa_button->setObjectName(QStringLiteral("pa_button"));
    pa_ButtonRight->setObjectName(QStringLiteral("pa_ButtonRight"));
    PAR->setObjectName(QStringLiteral("PAR"));

    auto *senkrecht = new QVBoxLayout(this);
    senkrecht->setContentsMargins(0, 0, 0, 0);
    senkrecht->setSpacing(0);
    senkrecht->addWidget(pa_Client, 1);
    senkrecht->addWidget(pa_button);
    pa_button->setFixedHeight(30);
    auto *waagrecht = new QHBoxLayout(pa_button);
    waagrecht->setContentsMargins(0, 0, 0, 0);
    waagrecht->addStretch(1);
    waagrecht->addWidget(pa_ButtonRight);
    pa_ButtonRight->setFixedWidth(168);

    // The default size is set before loading, so stored settings can override it.
    resize(304, 202);
    PAR->setFormPosSizeSave(true);
    connect(ax_OK, &QAction::triggered, this, &QDialog::accept);
    connect(ax_Cancel, &QAction::triggered, this, &QDialog::reject);
    connect(this, &TPexForm::OnAfterCreate, this, &TFormF2Basis::EinstellungenLaden);
}

void TFormF2Basis::EinstellungenLaden()
{
    // The flag is set before Laden, so a call reached again during loading returns at once.
    if (m_geladen)
        return;
    m_geladen = true;
    PAR->Laden();
}

void TFormF2Basis::setVisible(bool sichtbar)
{
    // Loaded before the dialog is placed, so a stored position wins over centring it on the
    // main window (Qt itself centres a dialog only on its parent).
    if (sichtbar) {
        EinstellungenLaden();
        QWidget *haupt = Hauptfenster();
        // Centres only when nothing moved the dialog yet, Qt is not already centring it on a
        // parent, and a different main window exists; a main frame centred at (640,400) puts a
        // 304x202 dialog at (488,299).
        if (!testAttribute(Qt::WA_Moved) && !parentWidget() && haupt && haupt != this) {
            const QRect mitte = haupt->frameGeometry();
            move(mitte.center() - QPoint(width() / 2, height() / 2));
        }
    }
    TPexForm::setVisible(sichtbar);
}

void TFormF2Basis::done(int ergebnis)
{
    // The base first closes the dialog and sets its result; only then are the settings saved, and
    // a failure is shown through StandardUi.
    TPexForm::done(ergebnis);
    // A settings file that refuses the write must not cost the dialog its result: what the
    // user typed is still handed back, and the refusal is told.
    if (m_geladen) {
        try {
            PAR->Speichern();
        } catch (...) {
            FehlerAnzeigen(StandardUi(), std::current_exception());
        }
    }
}

Td_FormF2::Td_FormF2(QWidget *parent)
    : TFormF2Basis(parent)
{ }

TdFormF2::TdFormF2(QWidget *parent)
    : TFormF2Basis(parent)
{ }
