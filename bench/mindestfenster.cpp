// The floor of a fresh start-up for bench_main: the least a Qt Widgets program does before its
// first picture is on screen. It starts Qt, connects to the display, shows a window filling
// the screen (as the main window does on a bare X server) and paints it once: black, with a
// small many-coloured patch where bench_main looks for the photo. It loads nothing else: no
// settings, no fonts beyond Qt's own start, no translations, no icons.
//
//   bench_mindestfenster

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class Fenster : public QWidget
{
public:
    Fenster()
    {
        // The same patch wherever bench_main's 64 x 64 block lies near the middle: a gradient
        // of many colours, made without any file.
        m_flecken = QImage(320, 320, QImage::Format_RGB32);
        for (int y = 0; y < m_flecken.height(); ++y) {
            auto *zeile = reinterpret_cast<QRgb *>(m_flecken.scanLine(y));
            for (int x = 0; x < m_flecken.width(); ++x)
                zeile[x] = qRgb(x & 255, y & 255, (x * 7 + y * 13) & 255);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter maler(this);
        maler.fillRect(rect(), Qt::black);
        const QPoint mitte = rect().center();
        maler.drawImage(mitte - QPoint(m_flecken.width() / 2, m_flecken.height() / 2) + QPoint(100, 0), m_flecken);
    }

private:
    QImage m_flecken;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Fenster fenster;
    if (QScreen *schirm = QGuiApplication::primaryScreen())
        fenster.setGeometry(schirm->availableGeometry());
    fenster.show();
    return app.exec();
}
