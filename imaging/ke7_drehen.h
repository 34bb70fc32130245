#pragma once

#include <QString>
#include <QStringList>

class TkelUiServices;

// Lossless rotation of a photo in the archive through the tool jpegtran.

// The one lossless jpegtran transform that turns the picture a viewer shows for a photo of
// EXIF orientation `orientierung` by `grad` (90 = right, 270 = left): the stored pixels are
// stood upright and turned in one step ("-rotate 90|180|270", "-flip horizontal|vertical",
// "-transpose", "-transverse"; empty when the two cancel out).
QStringList DrehenTransformation(int orientierung, int grad);

// The arguments for jpegtran: all metadata copied, edge blocks that cannot be transformed
// trimmed, DrehenTransformation(orientierung, grad), the result into `ausgabe`, read from
// `foto`. Libjpeg-turbo's jpegtran cannot write onto its input.
QStringList DrehenParameter(int grad, const QString &foto, const QString &ausgabe, int orientierung = 1);

// Turns the photo as the user sees it (upright by its EXIF orientation) losslessly by `grad`
// (90 = right, 270 = left) with the tool `jpegtran`. The tool writes a hidden temporary file
// beside the photo; the photo is replaced by it in one rename only when the tool ended with
// code 0 and its output is a complete JPEG of the expected size. The result's EXIF orientation
// is set to 1, since its pixels now stand as shown, and it keeps the photo's mode, owner and
// modification time (the rename gives it a new inode and status-change time, which is how the
// program's views notice the change). On any failure the photo stays untouched and a German
// message has been shown; true when the photo was turned.
bool BildDrehen(TkelUiServices &ui, const QString &jpegtran, const QString &foto, int grad);
