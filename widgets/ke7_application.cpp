#include "widgets/ke7_application.h"

#include "framework/ke7_sys.h"
#include "widgets/ke7_befehl.h"
#include "widgets/ke7_qtuiservices.h"
#include "widgets/ke7_tastenhilfe.h"

#include <QKeyEvent>
#include <QWidget>

#include <cstdio>
#include <exception>

TkelApplication::TkelApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

bool TkelApplication::notify(QObject *empfaenger, QEvent *event)
{
    // F1 lists the keys of the window in front, whichever it is (the program's windows
    // keep F1 free for it).
    if (event->type() == QEvent::KeyPress && !activePopupWidget()) {
        const auto *taste = static_cast<QKeyEvent *>(event);
        if (taste->key() == Qt::Key_F1 && (taste->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && empfaenger->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(empfaenger);
            BefehlAusfuehren(StandardUi(), [widget] { TastenhilfeZeigen(widget); });
            return true;
        }
    }
    try {
        // Accepting the override hands the key to the popup as an ordinary key press: the
        // drop-down list closes on Esc, and no window behind it sees the key as a shortcut.
        // The popup sees the override first: a drop-down list picks its entry on Return and
        // Enter right there, not on the key press.
        if (event->type() == QEvent::ShortcutOverride && activePopupWidget()) {
            QApplication::notify(empfaenger, event);
            event->accept();
            return true;
        }
        return QApplication::notify(empfaenger, event);
    } catch (...) {
        if (m_ui)
            FehlerAnzeigen(*m_ui, std::current_exception());
        else
            std::fputs("kelAlbum: unbehandelter Fehler in einer Ereignisbehandlung\n", stderr);
        return false;
    }
}

TkelUiServices &StandardUi()
{
    if (auto *app = qobject_cast<TkelApplication *>(QCoreApplication::instance()); app && app->uiServices())
        return *app->uiServices();
    static TkelQtUiServices echt;
    return echt;
}
