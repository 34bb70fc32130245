#pragma once

#include <QString>
#include <QStringList>

class TkelFortschritt;
class TkelUiServices;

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
