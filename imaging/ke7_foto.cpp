#include "imaging/ke7_foto.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// The layout a view plans when it is shown, posted with low priority: it runs after the
// layout requests and resizes that showing a window sets off, so the photo is decoded once,
// for the size the window settles at.
const QEvent::Type kLayoutEreignis = QEvent::Type(QEvent::registerEventType());

// A read-ahead waits for the picture shown to be painted, but not longer than this (a covered
// window may never paint).
constexpr int kVorbereitenSpaetestensMs = 150;

} // namespace

// The picture area: draws the part of the decoded picture that is visible, unscaled (the
// loader has already brought it to its size), and reports clicks on itself. Without a
// background of its own, so the panel's colour shows around the picture.
class TkelFoto::Flaeche : public QWidget
{
public:
    explicit Flaeche(TkelFoto *foto)
        : QWidget(foto)
        , m_foto(foto)
    { }

    // The part teil of bild is drawn with its top-left corner at ort; without a picture the
    // text hinweis (if any) is drawn in the middle.
    void setBild(const QImage &bild, QRect teil, QPoint ort, const QString &hinweis = QString())
    {
        m_bild = bild;
        m_teil = teil;
        m_ort = ort;
        m_hinweis = hinweis;
        update();
    }

    const QString &hinweis() const { return m_hinweis; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        m_foto->gemalt();
        if (!m_hinweis.isEmpty() && m_bild.isNull()) {
            // Grey reads on the black of the large view and on the dialog colour alike.
            QPainter maler(this);
            maler.setPen(QColor(128, 128, 128));
            maler.drawText(rect(), Qt::AlignCenter, fontMetrics().elidedText(m_hinweis, Qt::ElideRight, width()));
            return;
        }
        if (m_bild.isNull() || m_teil.isEmpty())
            return;
        QPainter maler(this);
        maler.drawImage(m_ort, m_bild, m_teil);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        m_gedrueckt = event->button() == Qt::LeftButton;
        QWidget::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const bool klick = m_gedrueckt && event->button() == Qt::LeftButton && rect().contains(event->pos());
        m_gedrueckt = false;
        if (klick)
            emit m_foto->OnClick();
        else
            QWidget::mouseReleaseEvent(event);
    }

private:
    TkelFoto *m_foto;
    QImage m_bild;
    QRect m_teil;
    QPoint m_ort;
    QString m_hinweis;
    bool m_gedrueckt = false;
};

TkelFoto::TkelFoto(QWidget *parent)
    : QFrame(parent)
    , m_flaeche(new Flaeche(this))
    , m_menue(new QMenu(this))
    , m_lader(new TkelFotoLader(this))
    , m_vorbereitenUhr(new QTimer(this))
{
    setAutoFillBackground(true);
    m_vorbereitenUhr->setSingleShot(true);
    m_vorbereitenUhr->setInterval(kVorbereitenSpaetestensMs);
    connect(m_vorbereitenUhr, &QTimer::timeout, this, &TkelFoto::vorbereitenJetzt);
    connect(m_lader, &TkelFotoLader::vorbereitet, this, [this](const QString &pfad) {
        if (!m_startWartet || pfad != m_dateiname)
            return;
        m_startWartet = false;
        anzeigenJetzt();
        vorbereitenPlanen();
    });
    // A click on the picture gives the view the focus, so that its two keys work.
    setFocusPolicy(Qt::ClickFocus);
    m_flaeche->setGeometry(contentsRect());

    m_stretchAktion = new QAction(QStringLiteral("Alle Bilder anpassen"), this);
    m_stretchAktion->setCheckable(true);
    m_stretchAktion->setShortcut(QKeySequence(Qt::Key_X));
    // The owner's window may hold several views; each reacts only while it has the focus.
    m_stretchAktion->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_stretchAktion, &QAction::triggered, this, &TkelFoto::ToggleStretch);

    m_grossAktion = new QAction(QStringLiteral("Zu große Bilder anpassen"), this);
    m_grossAktion->setCheckable(true);
    m_grossAktion->setShortcut(QKeySequence(Qt::Key_Y));
    m_grossAktion->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_grossAktion, &QAction::triggered, this, &TkelFoto::ToggleGrossanpassen);

    addAction(m_stretchAktion);
    addAction(m_grossAktion);
    m_menue->addAction(m_stretchAktion);
    m_menue->addAction(m_grossAktion);
}

TkelFoto::~TkelFoto() = default;

QWidget *TkelFoto::Bildflaeche() const
{
    return m_flaeche;
}

void TkelFoto::setStretch(bool wert)
{
    if (wert == m_stretch)
        return;
    m_stretch = wert;
    m_stretchAktion->setChecked(wert);
    Anzeigen();
}

void TkelFoto::setGrossanpassen(bool wert)
{
    if (wert == m_grossanpassen)
        return;
    m_grossanpassen = wert;
    m_grossAktion->setChecked(wert);
    Anzeigen();
}

void TkelFoto::setBildDateiname(const QString &pfad)
{
    m_dateiname = pfad;
    Anzeigen();
}

void TkelFoto::ToggleStretch()
{
    setStretch(!m_stretch);
    if (m_stretch)
        setGrossanpassen(false);
}

void TkelFoto::ToggleGrossanpassen()
{
    setGrossanpassen(!m_grossanpassen);
    if (m_grossanpassen)
        setStretch(false);
}

QAction *TkelFoto::AddAction(QAction *aktion)
{
    m_menue->addAction(aktion);
    return aktion;
}

QAction *TkelFoto::AddSeparator()
{
    return m_menue->addSeparator();
}

QColor TkelFoto::Hintergrundfarbe() const
{
    return palette().color(QPalette::Window);
}

void TkelFoto::setHintergrundfarbe(const QColor &farbe)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, farbe);
    setPalette(p);
}

TkelFotoZiel TkelFoto::ziel() const
{
    TkelFotoZiel z;
    z.flaeche = contentsRect().size();
    z.stretch = m_stretch;
    z.grossanpassen = m_grossanpassen;
    return z;
}

void TkelFoto::Vorbereiten(const QString &pfad)
{
    m_vorbereiten = pfad;
    vorbereitenPlanen();
}

void TkelFoto::vorbereitenPlanen()
{
    // A hidden view has no size yet; a read-ahead for it would be wasted on the wrong size.
    // showEvent and resizeEvent ask again once the size is known.
    if (m_vorbereiten.isEmpty() || !isVisible())
        return;
    // The decode on the worker takes both cores (it reduces on a second thread): started
    // before the picture just laid out is on screen, it would hold that picture back.
    if (m_layoutGeplant || m_ungemalt) {
        m_vorbereitenGeplant = true;
        m_vorbereitenUhr->start();
        return;
    }
    vorbereitenJetzt();
}

void TkelFoto::vorbereitenJetzt()
{
    if (m_layoutGeplant || m_startWartet) {
        // The layout of the shown photo comes first.
        m_vorbereitenGeplant = true;
        m_vorbereitenUhr->start();
        return;
    }
    m_vorbereitenGeplant = false;
    m_vorbereitenUhr->stop();
    if (isVisible() && !m_vorbereiten.isEmpty() && m_vorbereiten != m_dateiname)
        m_lader->vorbereiten(m_vorbereiten, ziel());
}

void TkelFoto::gemalt()
{
    // A paint before the planned layout, or before the first photo is decoded, shows nothing
    // of the photo yet.
    if (m_layoutGeplant || m_startWartet)
        return;
    m_ungemalt = false;
    m_startphase = false;
    // Queued, so that the worker starts once the picture has gone to the screen.
    if (m_vorbereitenGeplant)
        QMetaObject::invokeMethod(this, &TkelFoto::vorbereitenNachMalen, Qt::QueuedConnection);
}

void TkelFoto::vorbereitenNachMalen()
{
    // A key handled before this call came may have laid out another picture: that one is not
    // on screen yet, and a decode started now would compete with its paint for both cores.
    // Its own paint calls again (or the time limit runs out).
    if (!m_vorbereitenGeplant || m_ungemalt)
        return;
    vorbereitenJetzt();
}

void TkelFoto::Anzeigen()
{
    // Asked for by the owner: from now on every change is followed at once.
    m_startphase = false;
    m_layoutGeplant = false;
    anzeigenJetzt();
}

void TkelFoto::anzeigenJetzt()
{
    m_flaeche->show();
    // A hidden view has no size worth decoding for yet; showEvent catches up.
    if (!isVisible()) {
        m_ausstehend = true;
        // The first photo of a window being built is decoded on the worker while the window
        // is built, shown and laid out, for the largest size the view can have (the screen);
        // not for a view its window keeps hidden.
        if (m_bild.pfad.isEmpty() && !m_dateiname.isEmpty() && (isWindow() || isVisibleTo(window()))) {
            if (QScreen *schirm = screen()) {
                TkelFotoZiel etwa = ziel();
                etwa.flaeche = schirm->availableGeometry().size();
                if (TkelDateiStand::lesen(m_dateiname).datei)
                    m_lader->vorbereiten(m_dateiname, etwa, true);
            }
        }
        return;
    }
    m_ausstehend = false;
    const TkelDateiStand stand = TkelDateiStand::lesen(m_dateiname);
    if (!stand.datei)
        return;
    // The same file, unchanged, for the same size and modes is what is shown: nothing to do,
    // not even a repaint.
    if (m_bild.pfad == m_dateiname && m_bild.ziel == ziel() && m_bild.stand == stand)
        return;
    // That first photo is still being decoded: the window paints its other parts meanwhile,
    // and the photo follows as soon as it is ready, laid out for the view's size on the worker.
    m_startWartet = m_startphase && m_bild.pfad.isEmpty() && m_lader->vorbereitungUebernehmen(m_dateiname, ziel());
    if (m_startWartet)
        return;
    bildSetzen(m_lader->holen(m_dateiname, ziel()));
}

void TkelFoto::layoutPlanen()
{
    if (m_layoutGeplant)
        return;
    m_layoutGeplant = true;
    QCoreApplication::postEvent(this, new QEvent(kLayoutEreignis), Qt::LowEventPriority);
}

bool TkelFoto::event(QEvent *event)
{
    if (event->type() != kLayoutEreignis)
        return QFrame::event(event);
    if (m_layoutGeplant) {
        m_layoutGeplant = false;
        anzeigenJetzt();
        vorbereitenPlanen();
    }
    return true;
}

void TkelFoto::bildSetzen(const TkelFotoBild &bild)
{
    m_bild = bild;
    m_ungemalt = true;
    // The waiting read-ahead's time limit counts from now, not from before the decode.
    if (m_vorbereitenGeplant)
        m_vorbereitenUhr->start();
    const QRect client = contentsRect();
    if (bild.ok() && bild.eingepasst) {
        m_flaeche->setGeometry(bild.rechteck.translated(client.topLeft()));
        m_flaeche->setBild(bild.anzeige, bild.anzeigeTeil, QPoint(0, 0));
    } else if (bild.ok()) {
        m_flaeche->setGeometry(client);
        m_flaeche->setBild(bild.anzeige, bild.anzeigeTeil, bild.anzeigeOrt);
    } else {
        // The file holds no picture at all: say so quietly, so that a black panel is not
        // taken for a fault of the program.
        m_flaeche->setGeometry(client);
        m_flaeche->setBild(QImage(), QRect(), QPoint(), kelFotoNichtAnzeigbar());
    }
}

QString TkelFoto::Hinweis() const
{
    return m_flaeche->hinweis();
}

QString kelFotoNichtAnzeigbar()
{
    return QStringLiteral("Bild kann nicht angezeigt werden");
}

void TkelFoto::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // While a window that was just shown settles its size, a resize only moves the planned
    // layout on: the photo is decoded once, not once for every size on the way.
    if (m_startphase) {
        if (isVisible())
            layoutPlanen();
        else
            m_ausstehend = true; // hidden again before its first paint: laid out when shown
        return;
    }
    anzeigenJetzt();
    vorbereitenPlanen();
}

void TkelFoto::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_ausstehend) {
        m_startphase = true;
        layoutPlanen();
    }
    vorbereitenPlanen();
}

void TkelFoto::contextMenuEvent(QContextMenuEvent *event)
{
    m_menue->popup(event->globalPos());
    event->accept();
}
