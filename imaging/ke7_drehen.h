#pragma once

#include <QString>
#include <QStringList>

class TkelUiServices;

// Lossless rotation of a photo in the archive through the tool jpegtran.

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
