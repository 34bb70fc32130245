#pragma once

#include <QString>
#include <QStringList>

class TkelUiServices;

// The commands of the main window that act on the current photo, without the window: the
// three save commands and the copy for the mail program. The window passes its state in.
// Rotation lives in imaging/ke7_drehen, the day copy in transfer/alb_tageskopie.

// ---- Save commands ----------------------------------------------------------------------

enum class Speicherart {
    Kopie, // byte copy with the source's file time
    Verkleinert1280, // scaled into 1280 x 1024
    Verkleinert1920, // scaled into 1920 x 1280
};

// The save dialog's title of the command.
QString SpeichernTitel(Speicherart art);

// Asks for the target (starting at speicherordner + the photo's name, filter "*.<ext>"),
// asks again before an existing file is replaced, makes the target's folder the new
// speicherordner and writes. Saving onto the photo itself writes nothing; a scaled copy
// onto the photo is refused with a message, since it would replace the original. A
// read-only target is not replaced. Write errors throw TkelFehler; the target then stays
// as it was. True when a file was written.
bool BildSpeichern(TkelUiServices &ui, Speicherart art, const QString &quelle, QString &speicherordner);

// ---- Mail -------------------------------------------------------------------------------

// Name (without extension) of the mail copy: the day title as a file name, "_" and the
// photo's position in the day (index 0 = "01").
QString MailName(const QString &tagesTitel, int index);

// Writes the 1024 x 768 copy of `foto` as arbeitsordner + MailName + ".jpg" and hands it to
// the desktop's mail program through `mailProgramm` (xdg-email) as an attachment; without
// a mail program it says that the function is not supported. Returns the copy's path
// (empty when the photo is missing).
QString BildAnEmail(TkelUiServices &ui, const QString &foto, int index, const QString &tagesTitel,
    const QString &arbeitsordner, const QString &mailProgramm);
