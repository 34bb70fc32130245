#pragma once

#include <QApplication>

class TkelUiServices;

// The program's application object. Two things no single window can do:
// - the last line of the error display: a failure that escaped every command boundary is
//   shown through the UI services instead of ending the program with unsaved work;
// - while a popup (an open drop-down list, a menu) is shown, keys belong to it: a window's
//   shortcut (Esc ends the program, Esc cancels a dialog) must not fire behind the popup.
class TkelApplication : public QApplication
{
    Q_OBJECT
public:
    TkelApplication(int &argc, char **argv);

    // Where escaped failures are shown; without it they are only written to stderr.
    void setUiServices(TkelUiServices *ui) { m_ui = ui; }
    TkelUiServices *uiServices() const { return m_ui; }

    bool notify(QObject *empfaenger, QEvent *event) override;

private:
    TkelUiServices *m_ui = nullptr;
};

// The UI services of the running program, for widgets that are not handed their own: the
// application's (the program's real ones, or a test's), else a real one of their own.
TkelUiServices &StandardUi();
