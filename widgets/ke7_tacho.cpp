/*
 * Implements a progress meter whose instances share one static window and a nesting counter.
 * setAktiv(true), reached from Start or Neustart, builds the window when no meter is active and
 * raises s_ebene. setAktiv(false), from Beenden or the destructor, lowers the counter, and the
 * last one out closes the window. Only at level 0 does SchrittUm update the bar, the count line
 * and the time estimate. It then runs pending events so a click on the cancel button reaches
 * AbbruchGeklickt, which sets the flag the operation polls.
 */
#include "widgets/ke7_tacho.h"

#include "framework/ke7_sys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QWindow>

#include <limits>

// The shared progress window. The user cannot close it; it keeps the windows it disabled,
// so whichever meter removes it gives them back.
class TkelTachoFenster : public QWidget
{
public:
    TkelTachoFenster()
        : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    { }

    QLabel *caption = nullptr;
    QLabel *restzeit = nullptr;
    QLabel *verstrichen = nullptr;
    QProgressBar *balken = nullptr;
    QPushButton *abbruch = nullptr;
    QTimer *timer = nullptr;
    QList<QPointer<QWidget>> deaktiviert;
    QPointer<QWidget> vorherAktiv;

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

namespace {

QPointer<TkelTachoFenster> s_fenster;
int s_ebene = -1;
// Half the lowest value, so t - Nie cannot overflow and is far above 1000; the first step
// therefore always refreshes the time lines.
constexpr qint64 Nie = std::numeric_limits<qint64>::min() / 2;
constexpr int Breite = 364;
constexpr int ZeilenBreite = 337;
constexpr int ZeilenHoehe = 13;
constexpr int Links = 14;

// Durations of 24 hours or more show the part below 24 hours, as a time of day would.
QString Dauer(qint64 ms)
{
    constexpr qint64 Tag = 24 * 3600 * 1000;
    // For example, 25 h 1 min 1 s is 90,061,000 ms, which leaves 3,661,000 ms and is shown as
    // "01:01:01". Negative durations show as 00:00:00.
    ms = qMax<qint64>(ms, 0) % Tag;
    return QTime(0, 0).addMSecs(int(ms)).toString(QStringLiteral("HH:mm:ss"));
}

QLabel *zeile(QWidget *eltern, const char *name, int y, const QColor &farbe, const QString &text)
{
    auto *la = new QLabel(text, eltern);
    la->setObjectName(QLatin1String(name));
    la->setGeometry(Links, y, ZeilenBreite, ZeilenHoehe);
    la->setAlignment(Qt::AlignCenter);
    QFont f = la->font();
    f.setBold(true);
    // The lines are 13 pixels high by design.
    f.setPixelSize(11);
    la->setFont(f);
    QPalette p = la->palette();
    p.setColor(QPalette::WindowText, farbe);
    la->setPalette(p);
    return la;
}

} // namespace

TkelTacho::TkelTacho(QObject *owner, TkelUiServices &ui)
    : QObject(owner)
    , m_ui(ui)
    , m_uhr([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_aktivZeit(Nie)
    , m_zeitAnzeige(Nie)
{ }

TkelTacho::~TkelTacho()
{
    // Gives up the nesting level this meter held, so a meter destroyed mid-run cannot keep the
    // shared window open.
    setAktiv(false);
}

QWidget *TkelTacho::Fortschrittsfenster()
{
    return s_fenster.data();
}

int TkelTacho::Ebene()
{
    return s_ebene;
}

void TkelTacho::setUhr(Uhr uhr)
{
    m_uhr = std::move(uhr);
}

qint64 TkelTacho::jetzt() const
{
    return m_uhr();
}

void TkelTacho::Start(const QString &titel, int gesamt, bool mitAbbruch)
{
    m_titel = titel;
    setFormCaption(m_caption);
    TkelTachoOptions o
        = TkelTachoOption::doLabel | TkelTachoOption::doModal | TkelTachoOption::doSmooth | TkelTachoOption::doZeit;
    if (mitAbbruch)
        o |= TkelTachoOption::doCancel;
    // Options go in before setAktiv because setOptions ignores changes once the meter is active.
    // On an already active meter they stay as they were.
    setOptions(o);
    setPosition(0);
    setMax(gesamt);
    if (!m_aktiv)
        setAktiv(true);
}

void TkelTacho::Neustart(const QString &fensterTitel, int gesamt)
{
    setFormCaption(fensterTitel);
    setPosition(0);
    setMax(gesamt);
    // The estimate restarts here, while m_aktivZeit keeps the first start, so the closing message
    // still counts the whole run.
    m_schaetzBasis = jetzt();
    if (m_aktiv) {
        // The button was disabled after a confirmed cancel. The cancel flag itself is left as it
        // is.
        if (m_fenster && m_fenster->abbruch)
            m_fenster->abbruch->setEnabled(true);
    } else {
        setAktiv(true);
    }
}

void TkelTacho::SchrittUm(int n)
{
    if (s_ebene != 0)
        return;
    setPosition(m_position + n);
    if (m_options.testFlag(TkelTachoOption::doLabel) && m_fenster && m_fenster->caption) {
        // A max of 0 shows 0 percent instead of dividing by zero.
        const double prozent = m_max > 0 ? double(m_position) / m_max * 100.0 : 0.0;
        const QLocale deutsch(QLocale::German, QLocale::Germany);
        m_fenster->caption->setText(
            QStringLiteral("%1 / %2 = %3 %").arg(m_position).arg(m_max).arg(deutsch.toString(prozent, 'f', 2)));
    }
    if (m_options.testFlag(TkelTachoOption::doZeit) && m_fenster && m_fenster->restzeit) {
        const qint64 t = jetzt();
        const qint64 vergangen = t - m_schaetzBasis;
        // Time per item so far; before the first item, the whole elapsed time counts as one item.
        // For example, 10,000 ms after 5 of 20 items gives 2,000 ms each, so 30,000 ms remain,
        // shown as "00:00:30".
        const double proStueck = m_position > 0 ? double(vergangen) / m_position : double(vergangen);
        const qint64 rest = qint64(qMax(0, m_max - m_position) * proStueck);
        if (t - m_zeitAnzeige > 1000) {
            m_zeitAnzeige = t;
            m_fenster->restzeit->setText(QStringLiteral("verbleibende Zeit = %1 ").arg(Dauer(rest)));
            // verstrichen is built together with restzeit under doZeit, so it exists whenever
            // restzeit does.
            m_fenster->verstrichen->setText(QStringLiteral("verstrichene Zeit = %1 ").arg(Dauer(vergangen)));
        }
    }
    QCoreApplication::processEvents();
}

void TkelTacho::SchrittMitTitel(const QString &text)
{
    setFormCaption(text);
    SchrittUm(1);
}

void TkelTacho::Beenden(bool mitMeldung)
{
    const qint64 dauer = m_aktivZeit == Nie ? 0 : jetzt() - m_aktivZeit;
    if (mitMeldung) {
        if (!s_fenster || !s_fenster->isVisible())
            m_ui.beep();
        Meldung(m_ui,
            m_titel + QStringLiteral(" nach ") + Dauer(dauer)
                + (m_abgebrochen ? QStringLiteral(" abgebrochen.") : QStringLiteral(" beendet.")));
    }
    setAktiv(false);
}

void TkelTacho::setPosition(int wert)
{
    m_position = wert;
    // While inactive, the value is only stored; the bar picks it up when FensterBauen calls
    // BalkenSetzen.
    if (m_aktiv)
        BalkenSetzen();
}

void TkelTacho::setMax(int wert)
{
    m_max = wert;
    if (m_aktiv)
        BalkenSetzen();
}

void TkelTacho::BalkenSetzen()
{
    if (!m_fenster || !m_fenster->balken)
        return;
    // A range of 0..0 would turn the bar into a busy indicator.
    const int oben = qMax(m_max, 1);
    m_fenster->balken->setRange(0, oben);
    // A position of 30 with a max of 20 shows a full bar, and a negative position shows an empty
    // one.
    m_fenster->balken->setValue(m_max > 0 ? qBound(0, m_position, oben) : 0);
}

void TkelTacho::setCaption(const QString &text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    // With doLabel, the next SchrittUm overwrites this text with the count line.
    if (m_aktiv && m_fenster && m_fenster->caption) {
        m_fenster->caption->setText(text);
        QCoreApplication::processEvents();
    }
}

void TkelTacho::setFormCaption(const QString &text)
{
    // Blocked while two or more meters are active, so an inner operation cannot retitle the window
    // of the outer one.
    if (s_ebene > 0)
        return;
    m_formCaption = text;
    if (m_aktiv && s_fenster)
        s_fenster->setWindowTitle(text);
}

void TkelTacho::setOptions(TkelTachoOptions options)
{
    // The window's parts are chosen from the options when it is built, so a later change would not
    // match it.
    if (!m_aktiv)
        m_options = options;
}

void TkelTacho::setInterval(int ms)
{
    m_interval = ms;
    if (m_aktiv && m_fenster && m_fenster->timer)
        m_fenster->timer->setInterval(ms);
}

void TkelTacho::setAktiv(bool wert)
{
    if (wert == m_aktiv)
        return;
    m_aktiv = wert;
    if (wert) {
        // Each activation clears the cancel flag and restarts both the run time and the estimate.
        m_abgebrochen = false;
        m_aktivZeit = jetzt();
        m_schaetzBasis = m_aktivZeit;
        // Only the first meter to become active builds the window. Nested meters keep m_fenster
        // null, so their caption and bar updates do not reach it.
        if (s_ebene < 0)
            FensterBauen();
        ++s_ebene;
        QCoreApplication::processEvents();
    } else {
        // The meter that drops the level to -1 closes the window, whichever meter built it.
        if (s_ebene == 0)
            FensterSchliessen();
        --s_ebene;
    }
}

void TkelTacho::FensterBauen()
{
    auto *f = new TkelTachoFenster;
    f->setObjectName(QStringLiteral("Fortschrittsfenster"));
    f->setWindowTitle(m_titel);

    auto *panel = new QFrame(f);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    // Rows stack downward. With label, time lines and cancel, the label sits at 14, the time lines
    // at 32 and 50, the bar at 68 and the button at 93, and the window is 127 high.
    int y = 14;
    if (m_options.testFlag(TkelTachoOption::doLabel)) {
        f->caption = zeile(f, "la_Caption", 14, Qt::blue, m_caption);
        y = ZeilenHoehe + 19;
    }
    if (m_options.testFlag(TkelTachoOption::doZeit)) {
        const QString vorbereitung = QStringLiteral("Vorbereitung ...");
        f->restzeit = zeile(f, "la_Restzeit", y, Qt::darkRed, vorbereitung);
        f->verstrichen = zeile(f, "la_Verstrichen", y + ZeilenHoehe + 5, Qt::darkGreen, vorbereitung);
        y += 2 * ZeilenHoehe + 10;
    }
    f->balken = new QProgressBar(f);
    f->balken->setObjectName(QStringLiteral("pb_Fortschritt"));
    f->balken->setGeometry(Links, y, ZeilenBreite, 15);
    f->balken->setTextVisible(false);
    y += 15 + 5;
    if (m_options.testFlag(TkelTachoOption::doCancel)) {
        f->abbruch = new QPushButton(QStringLiteral("Abbruch"), f);
        f->abbruch->setObjectName(QStringLiteral("bb_Abbruch"));
        f->abbruch->setGeometry(145, y + 5, 75, 25);
        connect(f->abbruch, &QPushButton::clicked, this, &TkelTacho::AbbruchGeklickt);
        y += 25 + 5;
    }
    if (m_options.testFlag(TkelTachoOption::doAutomatic)) {
        f->timer = new QTimer(f);
        f->timer->setInterval(m_interval);
        QProgressBar *balken = f->balken;
        // Without real progress, the bar moves one step per tick and wraps to its minimum once it
        // reaches its maximum.
        connect(f->timer, &QTimer::timeout, balken, [balken] {
            balken->setValue(balken->value() >= balken->maximum() ? balken->minimum() : balken->value() + 1);
        });
        f->timer->start();
    }
    const int hoehe = y + 9;
    f->setFixedSize(Breite, hoehe);
    panel->setGeometry(0, 0, Breite, hoehe);
    panel->lower();

    m_fenster = f;
    s_fenster = f;
    // Runs only after m_fenster is set, since BalkenSetzen checks it, so the bar starts with the
    // current position and max.
    BalkenSetzen();

    // Centred over the window the meter belongs to.
    QWidget *haupt = nullptr;
    if (auto *w = qobject_cast<QWidget *>(parent()))
        haupt = w->window();
    // A hidden owner window gives way to the active window, and failing that, to the primary
    // screen's available area.
    if (!haupt || !haupt->isVisible())
        haupt = QApplication::activeWindow();
    QRect bereich;
    if (haupt)
        bereich = haupt->frameGeometry();
    else if (QScreen *s = QGuiApplication::primaryScreen())
        bereich = s->availableGeometry();
    if (bereich.isValid())
        f->move(bereich.center() - QPoint(Breite / 2, hoehe / 2));
    if (haupt) {
        // Forces a native window so that windowHandle() is non-null and the meter can be made
        // transient for its owner.
        f->winId();
        if (QWindow *eigen = f->windowHandle(); eigen && haupt->windowHandle())
            eigen->setTransientParent(haupt->windowHandle());
    }

    if (m_options.testFlag(TkelTachoOption::doModal)) {
        f->vorherAktiv = QApplication::activeWindow();
        const QWidgetList fenster = QApplication::topLevelWidgets();
        for (QWidget *w : fenster) {
            // Windows that are already disabled are left out, so closing never enables a window
            // that something else disabled.
            if (w == f || !w->isVisible() || !w->isEnabled())
                continue;
            if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
                continue;
            w->setEnabled(false);
            f->deaktiviert.append(w);
        }
        // Boxes opened while the meter shows (the cancel question) then belong to it.
        f->setWindowModality(Qt::ApplicationModal);
    }
    f->show();
}

void TkelTacho::FensterSchliessen()
{
    TkelTachoFenster *f = s_fenster.data();
    if (!f)
        return;
    // Cleared first, so Fortschrittsfenster() already reports no window while the other windows
    // are re-enabled.
    s_fenster = nullptr;
    f->hide();
    for (const QPointer<QWidget> &w : std::as_const(f->deaktiviert)) {
        if (w)
            w->setEnabled(true);
    }
    if (f->vorherAktiv) {
        f->vorherAktiv->raise();
        f->vorherAktiv->activateWindow();
    }
    // Deleting the window also deletes its labels, bar, button and timer, and this nulls the
    // builder's m_fenster.
    delete f;
}

void TkelTacho::AbbruchGeklickt()
{
    if (!Frage(m_ui, AbbruchFrage()))
        return;
    m_abgebrochen = true;
    // Disabling the button keeps the question from being asked twice; Neustart enables it again.
    if (m_fenster && m_fenster->abbruch)
        m_fenster->abbruch->setEnabled(false);
}
