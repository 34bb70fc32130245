#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TkelFortschritt;
class TkelUiServices;

// The commands of the main window that act on the current photo or the current day, without
// the window: lossless rotation through jpegtran, the three save commands, the day copy into
// the shared (Dropbox) folder and the copy for the mail program. The window passes its state
// in and reloads the photo view afterwards.

// ---- Rotation ---------------------------------------------------------------------------

// The arguments for jpegtran: all metadata copied, the turn by `grad` (90 or 270), the result
// into `ausgabe`, read from `foto`. Libjpeg-turbo's jpegtran cannot write onto its input.
QStringList DrehenParameter(int grad, const QString &foto, const QString &ausgabe);

// Turns the photo losslessly by `grad` (90 = right, 270 = left) with the tool `jpegtran`.
// The tool writes a hidden temporary file beside the photo; the photo is replaced by it in
// one rename only when the tool ended with code 0 and its output is a complete JPEG of the
// turned size. The result's EXIF orientation is set to 1, since its pixels now stand upright,
// and it keeps the photo's mode and owner. On any failure the photo stays untouched and a
// German message has been shown; true when the photo was turned.
bool BildDrehen(TkelUiServices &ui, const QString &jpegtran, const QString &foto, int grad);

// EXIF of a JPEG file in memory (the first APP1 "Exif" segment). The orientation tag of the
// first image directory: 1..8, or -1 when there is none.
int ExifOrientierung(const QByteArray &jpeg);
// Offset of the orientation value's two bytes in `jpeg` (and whether it is big-endian);
// -1 when there is none.
int ExifOrientierungsStelle(const QByteArray &jpeg, bool *grossEndian = nullptr);
// Sets the orientation tag in place; false when the file has none (nothing is changed).
bool ExifOrientierungSetzen(QByteArray &jpeg, int wert);
// The text of an ASCII tag of the first image directory or its EXIF directory (0x0132 date
// and time, 0x9003 date taken, 0x010F make, 0x0110 model); empty when missing.
QByteArray ExifText(const QByteArray &jpeg, quint16 tag);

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

// ---- Day copy ---------------------------------------------------------------------------

// Scales each photo into zielOrdner (with '/') + its file name, 1920 x 1280, in list order,
// `parallel` photos at a time on worker threads; the calling thread only waits, puts the
// finished copies into place in order and steps the meter (StartWarten with cancel; Beenden
// on every path). A copy appears under its name only once it is complete and all photos
// before it are in place, so a cancel after the n-th step leaves exactly n copies, and the
// files are the same bytes as one at a time. Existing targets are replaced without asking,
// read-only ones not. The first error ends the run (TkelFehler); copies done stay. Returns
// the number of copies made.
int TagKopieren(
    TkelUiServices &ui, TkelFortschritt &meter, const QStringList &fotos, const QString &zielOrdner, int parallel = 2);

// The whole command "Alle Bilder des Tages in Dropbox kopieren": folder choice starting at
// dropboxOrdner (which becomes the choice, with '/'), the day folder named after the folder
// holding `bild` created in it, then TagKopieren of `fotos`. False when cancelled or when
// there is no photo.
bool AlleBilderInDropbox(
    TkelUiServices &ui, TkelFortschritt &meter, const QString &bild, const QStringList &fotos, QString &dropboxOrdner);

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
