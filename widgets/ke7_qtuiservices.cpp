/*
 * Carries out the TkelUiServices calls with Qt's message boxes, input, file, folder and font
 * dialogs, the clipboard, the override cursor and status-tip events. Every dialog takes its parent
 * from parentWidget, so boxes stack on whatever window is in front. Opening and saving share
 * dateiDialog, and folder choice uses the same setup from dialogEinrichten. Values passed by
 * reference are replaced only when the user accepts. A cancel leaves them as they were.
 */
#include "widgets/ke7_qtuiservices.h"

#include "framework/ke7_sys.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStatusTipEvent>

namespace {

// Where a file or folder dialog starts when it is given no existing folder: the user's
// pictures folder (else the home folder), never the folder the program was started in.
QString startOrdner(const QString &ordner)
{
    // An empty path, or one naming no existing folder (say a deleted one), falls back to
    // BilderOrdner.
    if (!ordner.isEmpty() && QFileInfo(ordner).isDir())
        return ordner;
    return BilderOrdner();
}

// The detail view with name, size, type and date, wide enough that no column is cut;
// creating a folder stays possible (the dialog is not read-only).
void dialogEinrichten(QFileDialog &dlg)
{
    // Detail view and resizing act on Qt's own dialog, so the native one is switched off.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setViewMode(QFileDialog::Detail);
    // Bounded by 90% of the free screen area: at 1280x720 it stays 960x600, at 1024x600 it shrinks
    // to about 922x540.
    QSize groesse(960, 600);
    if (const QScreen *schirm = dlg.screen())
        groesse = groesse.boundedTo(schirm->availableGeometry().size() * 9 / 10);
    dlg.resize(groesse);
}

} // namespace

// Boxes carry the program's name; the messages use "\r" as line break.
static QString boxText(const QString &text)
{
    QString t = text;
    // "\r\n" must go first; replacing lone "\r" first would turn each "\r\n" into an empty line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void TkelQtUiServices::setHauptfenster(QWidget *hauptfenster)
{
    m_hauptfenster = hauptfenster;
}

QWidget *TkelQtUiServices::hauptfenster() const
{
    return m_hauptfenster;
}

QWidget *TkelQtUiServices::parentWidget() const
{
    // A box opened from a modal dialog is parented to that dialog, then to the main window;
    // activeWindow may be null, giving a box without parent.
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (m_hauptfenster)
        return m_hauptfenster;
    return QApplication::activeWindow();
}

bool TkelQtUiServices::zahlEingeben(const QString &titel, const QString &text, int minimum, int maximum, int &wert)
{
    bool ok = false;
    // The incoming wert is the start value, in steps of 1; on cancel it stays untouched.
    const int eingabe = QInputDialog::getInt(parentWidget(), titel, boxText(text), wert, minimum, maximum, 1, &ok);
    if (ok)
        wert = eingabe;
    return ok;
}

void TkelQtUiServices::nachricht(Art art, const QString &text)
{
    QMessageBox box(parentWidget());
    box.setWindowTitle(QApplication::applicationDisplayName());
    // Every Art other than Fehler gets the information icon.
    box.setIcon(art == Art::Fehler ? QMessageBox::Critical : QMessageBox::Information);
    box.setText(boxText(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool TkelQtUiServices::frage(const QString &text)
{
    QMessageBox box(parentWidget());
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setIcon(QMessageBox::Question);
    box.setText(boxText(text));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // No is the default, so pressing Enter does not confirm.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TkelQtUiServices::beep()
{
    QApplication::beep();
}

void TkelQtUiServices::setClipboardText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

QString TkelQtUiServices::clipboardText() const
{
    return QApplication::clipboard()->text();
}

bool TkelQtUiServices::dateiDialog(bool speichern, const QString &titel, const QString &filter,
                                   const QString &defaultSuffix, QString &path)
{
    QFileDialog dlg(parentWidget(), titel);
    dialogEinrichten(dlg);
    dlg.setAcceptMode(speichern ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // When opening, only existing files can be chosen; saving also accepts a newly typed name.
    dlg.setFileMode(speichern ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        dlg.setNameFilter(filter);
    if (!defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(defaultSuffix);
    const QFileInfo fi(path);
    // "/tmp/a.txt" starts in "/tmp" with "a.txt" selected; a relative "a.txt" starts in the
    // fallback folder, still selecting "a.txt".
    dlg.setDirectory(startOrdner(path.isEmpty() || fi.isRelative() ? QString() : fi.absolutePath()));
    if (!path.isEmpty())
        dlg.selectFile(fi.fileName());
    // Checked before constFirst, which needs a non-empty list.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    path = dlg.selectedFiles().constFirst();
    return true;
}

bool TkelQtUiServices::dateiOeffnen(const QString &titel, const QString &filter, const QString &defaultSuffix,
                                    QString &path)
{
    return dateiDialog(false, titel, filter, defaultSuffix, path);
}

bool TkelQtUiServices::dateiSpeichern(const QString &titel, const QString &filter, const QString &defaultSuffix,
                                      QString &path)
{
    return dateiDialog(true, titel, filter, defaultSuffix, path);
}

bool TkelQtUiServices::verzeichnisWaehlen(const QString &titel, QString &folder)
{
    // A relative folder is ignored, so the dialog starts in the fallback instead.
    QFileDialog dlg(parentWidget(), titel, startOrdner(QFileInfo(folder).isRelative() ? QString() : folder));
    dialogEinrichten(dlg);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    folder = dlg.selectedFiles().constFirst();
    // The chosen folder always ends in '/', so a file name can be appended directly.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return true;
}

bool TkelQtUiServices::schriftWaehlen(QFont &font)
{
    bool ok = false;
    // The current font is preselected; font changes only when ok is set.
    const QFont f = QFontDialog::getFont(&ok, font, parentWidget(), QString(), QFontDialog::DontUseNativeDialog);
    if (ok)
        font = f;
    return ok;
}

void TkelQtUiServices::setWarteCursor(bool an)
{
    // Override cursors stack, so each true needs one matching false to restore the old cursor.
    if (an)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TkelQtUiServices::setHinweis(const QString &text)
{
    // The main window shows status tips in its status bar; the event reaches it
    // the same way as a hovered action's hint.
    if (QWidget *w = m_hauptfenster.data()) {
        // Sent synchronously; with no main window set or the window already destroyed (QPointer
        // null), the hint is dropped.
        QStatusTipEvent ev(text);
        QApplication::sendEvent(w, &ev);
    }
}

void TkelQtUiServices::ereignisseVerarbeiten()
{
    // Handles the pending events once, letting the window repaint during long work.
    QApplication::processEvents();
}
