/*
 * Supplies the behaviour shared by a QDialog-based and a QMainWindow-based window through
 * templates and free functions that both call. It covers a two-step queued OnAfterCreate, a
 * one-time OnFirstActivate, Enter handling that moves the focus on or clicks the focused button,
 * and placement inside the screen's free area at each show. Three process-wide registries live in
 * function-local statics: the main window as a guarded pointer, the control classes that keep
 * Enter, and the window classes Esc closes. Only the QDialog base consults the Esc registry.
 */
#include "widgets/pexform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

// QPointer makes Hauptfenster return nullptr once the registered window is destroyed instead of a
// dangling pointer.
QPointer<QWidget> &hauptfenster()
{
    static QPointer<QWidget> fenster;
    return fenster;
}

QList<const QMetaObject *> &enterKlassen()
{
    // Lookups use QMetaObject::inherits, so every QPushButton subclass keeps Enter too.
    static QList<const QMetaObject *> klassen { &QPushButton::staticMetaObject };
    return klassen;
}

// Posts the OnAfterCreate notification in two steps: the first, delivered after the creating
// code has finished, posts the second behind every event pending by then (layout, paint and
// whatever the creator posted), so those run first without a nested event loop.
template <class Form> void nachErstellungMelden(Form *form)
{
    QMetaObject::invokeMethod(
        form,
        [form] {
            QMetaObject::invokeMethod(
                form, [form] { emit form->OnAfterCreate(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

enum class Enter { Normal, Tab, Druecken };

// What Enter does for the window: Tab when it moves the focus on, Druecken when a focused
// push button keeps it (outside dialogs Qt's buttons ignore Enter), else its normal meaning.
template <class Form> Enter enterBehandlung(Form *form, QKeyEvent *e, bool activReturn)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return Enter::Normal;
    // Only a plain Return or Enter counts; the keypad modifier is masked out so the keypad's Enter
    // behaves like Return, while Shift+Enter and the like keep their normal meaning.
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return Enter::Normal;
    QWidget *fokus = QApplication::focusWidget();
    // A focus widget in another window is treated as no focus; then, with ActivReturn on, Enter
    // becomes Tab without OnTestReturn being asked.
    if (fokus && fokus->window() != form)
        fokus = nullptr;
    // A registered class keeps Enter whatever ActivReturn says: a button is clicked, any other
    // registered control gets the key normally.
    if (fokus && EnterBehalten(fokus))
        return qobject_cast<QAbstractButton *>(fokus) ? Enter::Druecken : Enter::Normal;
    if (!activReturn)
        return Enter::Normal;
    bool erlauben = true;
    if (fokus)
        emit form->OnTestReturn(fokus, erlauben);
    return erlauben ? Enter::Tab : Enter::Normal;
}

// On a screen wider than 800 pixels the window copies the main window's position and size, so 1024
// copies and 800 maximises; the window's own screen is used, or the primary one when it has none.
void wieHauptfenster(QWidget *form)
{
    QWidget *haupt = Hauptfenster();
    if (!haupt || haupt == form)
        return;
    QScreen *schirm = haupt->screen() ? haupt->screen() : QGuiApplication::primaryScreen();
    if (schirm && schirm->geometry().width() > 800) {
        form->move(haupt->pos());
        form->resize(haupt->size());
    } else {
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
    }
}

} // namespace

QWidget *Hauptfenster()
{
    return hauptfenster();
}

void HauptfensterSetzen(QWidget *fenster)
{
    hauptfenster() = fenster;
}

void EnterKlasseRegistrieren(const QMetaObject *klasse)
{
    // Null and already registered classes are ignored, so repeated registration is harmless.
    if (klasse && !enterKlassen().contains(klasse))
        enterKlassen().append(klasse);
}

static QList<const QMetaObject *> &escKlassen()
{
    static QList<const QMetaObject *> klassen;
    return klassen;
}

void EscSchliesstRegistrieren(const QMetaObject *klasse)
{
    if (klasse && !escKlassen().contains(klasse))
        escKlassen().append(klasse);
}

bool EscSchliesst(const QWidget *fenster)
{
    if (!fenster)
        return false;
    for (const QMetaObject *klasse : std::as_const(escKlassen())) {
        if (fenster->metaObject()->inherits(klasse))
            return true;
    }
    return false;
}

bool EnterBehalten(const QWidget *control)
{
    if (!control)
        return false;
    for (const QMetaObject *klasse : std::as_const(enterKlassen())) {
        if (control->metaObject()->inherits(klasse))
            return true;
    }
    return false;
}

namespace {

// Shared by both window bases: the first activation fires once.
template <typename Melden> void ersteAktivierung(QEvent *e, bool &erstAktiviert, Melden melden)
{
    // The flag stays set for the window's lifetime, so later activations never report again.
    if (e->type() == QEvent::WindowActivate && !erstAktiviert) {
        erstAktiviert = true;
        melden();
    }
}

// Enter as Tab, or pressing the focused button; true when the key was used up.
template <class Form, typename Weiter>
bool enterTasteBehandeln(Form *fenster, QKeyEvent *e, bool activReturn, Weiter weiter)
{
    switch (enterBehandlung(fenster, e, activReturn)) {
    case Enter::Tab:
        weiter();
        e->accept();
        return true;
    case Enter::Druecken:
        // Druecken is returned only after qobject_cast confirmed the focus widget is a button, and
        // nothing changes the focus in between, so the static_cast holds.
        static_cast<QAbstractButton *>(QApplication::focusWidget())->click();
        e->accept();
        return true;
    case Enter::Normal:
        break;
    }
    return false;
}

} // namespace

void FensterImFreienBereich(QWidget *fenster)
{
    // Maximised, full-screen and minimised windows are left to the window manager.
    if (!fenster || !fenster->isWindow()
        || (fenster->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    // Uses the screen under the window's centre, else the window's own screen, else the primary
    // one.
    QScreen *schirm = QGuiApplication::screenAt(fenster->geometry().center());
    if (!schirm)
        schirm = fenster->screen() ? fenster->screen() : QGuiApplication::primaryScreen();
    if (!schirm)
        return;
    const QRect frei = schirm->availableGeometry();
    // The frame is known once a window manager has decorated the window; before, it counts 0.
    const QMargins rahmen = fenster->windowHandle() ? fenster->windowHandle()->frameMargins() : QMargins();
    const QSize innen(frei.width() - rahmen.left() - rahmen.right(), frei.height() - rahmen.top() - rahmen.bottom());
    // Shrinks to the inner free area but not below the minimum size, itself capped by that area;
    // with inner 1264x961 and minimum 300x200, a 1400x700 window becomes 1264x700.
    const QSize groesse = fenster->size().boundedTo(innen).expandedTo(fenster->minimumSize().boundedTo(innen));
    if (groesse != fenster->size())
        fenster->resize(groesse);
    const int aussenBreite = groesse.width() + rahmen.left() + rahmen.right();
    const int aussenHoehe = groesse.height() + rahmen.top() + rahmen.bottom();
    const QPoint alt = fenster->pos();
    // The qMax keeps the upper bound at least the lower one, so a window wider than the area is
    // pinned to the left edge; in an area 0..1280 an 800-wide outer frame at x 600 moves to 480.
    const QPoint neu(qBound(frei.left(), alt.x(), qMax(frei.left(), frei.left() + frei.width() - aussenBreite)),
        qBound(frei.top(), alt.y(), qMax(frei.top(), frei.top() + frei.height() - aussenHoehe)));
    if (neu != alt)
        fenster->move(neu);
}

// ---- TPexForm ---------------------------------------------------------------------------

TPexForm::TPexForm(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    nachErstellungMelden(this);
}

void TPexForm::setMainFormSize(bool an)
{
    m_mainFormSize = an;
    if (an)
        wieHauptfenster(this);
}

bool TPexForm::event(QEvent *e)
{
    ersteAktivierung(e, m_erstAktiviert, [this] { emit OnFirstActivate(); });
    return QDialog::event(e);
}

void TPexForm::showEvent(QShowEvent *e)
{
    // Placed before the base shows the window, so every show corrects a stored or designed
    // geometry.
    FensterImFreienBereich(this);
    QDialog::showEvent(e);
}

void TPexForm::keyPressEvent(QKeyEvent *e)
{
    if (enterTasteBehandeln(this, e, m_activReturn, [this] { focusNextPrevChild(true); }))
        return;
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Through the window's own close path, which may still refuse.
        if (EscSchliesst(this)) {
            e->accept();
            close();
            return;
        }
        // Bypasses QDialog's handler, which would reject the dialog on Esc; QWidget leaves the
        // event ignored.
        QWidget::keyPressEvent(e);
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- TPexMainForm -----------------------------------------------------------------------

TPexMainForm::TPexMainForm(QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    nachErstellungMelden(this);
}

void TPexMainForm::setMainFormSize(bool an)
{
    m_mainFormSize = an;
    if (an)
        wieHauptfenster(this);
}

bool TPexMainForm::event(QEvent *e)
{
    ersteAktivierung(e, m_erstAktiviert, [this] { emit OnFirstActivate(); });
    return QMainWindow::event(e);
}

void TPexMainForm::showEvent(QShowEvent *e)
{
    FensterImFreienBereich(this);
    QMainWindow::showEvent(e);
}

void TPexMainForm::keyPressEvent(QKeyEvent *e)
{
    if (enterTasteBehandeln(this, e, m_activReturn, [this] { focusNextPrevChild(true); }))
        return;
    // The main-window base has no Esc handling, so Esc falls through to QMainWindow.
    QMainWindow::keyPressEvent(e);
}
