#pragma once

#include "framework/ke7_uiservices.h"

#include <QString>

#include <vector>

// Pieces every benchmark shares.

// The photo-like test JPEG of the given size (noisy plasma, quality 92, 4:2:0), made with
// ImageMagick into <build>/bench-data/ the first time and reused after. Empty on failure.
QString BenchFoto(int breite, int hoehe, int saat);
// The same photo with an EXIF block whose orientation tag is `orientierung` (pixels unchanged),
// beside it as plasma_<w>x<h>_o<n>.jpg; empty when it cannot be made.
QString BenchFotoOrientierung(const QString &foto, int orientierung);

// Huffman decoding of the whole file without storing coefficients or running the inverse
// DCT (jpeg_skip_scanlines over all rows but the last): the floor of any exact decode. With
// `koeffizienten`, jpeg_read_coefficients instead, which also fills the whole coefficient
// array. Returns 0, or 2 when the file cannot be opened.
int Entropiedekodieren(const QString &pfad, bool koeffizienten = false);

// UI services for a benchmark run without a window: messages go to standard error, every
// question is answered with no, every dialog is cancelled.
class StilleUi : public TkelUiServices
{
public:
    void nachricht(Art, const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool frage(const QString &) override { return false; }
    void beep() override { }
    void setClipboardText(const QString &) override { }
    QString clipboardText() const override { return {}; }
    bool dateiOeffnen(const QString &, const QString &, const QString &, QString &) override { return false; }
    bool dateiSpeichern(const QString &, const QString &, const QString &, QString &) override { return false; }
    bool verzeichnisWaehlen(const QString &, QString &) override { return false; }
    bool schriftWaehlen(QFont &) override { return false; }
    void setWarteCursor(bool) override { }
    void setHinweis(const QString &) override { }
    void ereignisseVerarbeiten() override { }
};

// The median of the values; of an even count the mean of the middle two; 0 for none.
double median(std::vector<double> v);
