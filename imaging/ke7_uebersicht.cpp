/*
 * Shows the model's tiles as a static icon grid and keeps the grid's navigation keys away from the
 * window's shortcuts. The constructor wires in the model and the tile painter. The painter's
 * sizeHint reads the model's edge length, so each cell is that edge plus the gap. For a plain
 * navigation key, event() accepts the ShortcutOverride, so Qt delivers the key as a normal press
 * instead of firing a window shortcut. keyPressEvent then turns Esc and Return/Enter into signals
 * and leaves the other keys to QListView.
 */
#include "imaging/ke7_uebersicht.h"

#include "imaging/ke7_uebersichtmodell.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kAbstand = 12;

bool gehoertZumRaster(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Only keys without modifiers count, or with the keypad modifier that Enter and keypad
        // arrows carry, so combinations such as Ctrl+Home stay window shortcuts.
        return e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier;
    default:
        return false;
    }
}

// Draws the thumbnail centred in its cell, a frame round the marked tile and a lighter one
// round the photo the window shows.
class KachelZeichner : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *maler, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QImage bild = index.data(Qt::DecorationRole).value<QImage>();
        // Half the gap comes off each side: sizeHint makes a cell Kante + 12, so with Kante 128
        // the cell is 140 and the picture area is 128.
        const QRect zelle = option.rect.adjusted(kAbstand / 2, kAbstand / 2, -kAbstand / 2, -kAbstand / 2);
        if (!bild.isNull()) {
            // Fitted into the cell but never enlarged: in a 128 area a 256x192 thumbnail becomes
            // 128x96, while a 100x75 one stays 100x75.
            const QSize groesse = bild.size().scaled(zelle.size(), Qt::KeepAspectRatio).boundedTo(bild.size());
            QRect ort(QPoint(), groesse);
            ort.moveCenter(zelle.center());
            maler->drawImage(ort, bild);
        }
        if (option.state & QStyle::State_Selected) {
            maler->setPen(QPen(option.palette.highlight().color(), 4));
            maler->drawRect(option.rect.adjusted(2, 2, -2, -2));
        }
        if (index.data(TkelUebersichtModell::AktuellRolle).toBool()) {
            maler->setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 1, Qt::DashLine));
            // The right and bottom insets are one pixel larger, which keeps the 1-pixel dashed
            // outline just inside the 4-pixel selection frame on every side.
            maler->drawRect(option.rect.adjusted(5, 5, -6, -6));
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Relies on the view's model being the TkelUebersichtModell set in the constructor.
        const int kante = static_cast<const TkelUebersichtModell *>(index.model())->Kante();
        return QSize(kante + kAbstand, kante + kAbstand);
    }
};

} // namespace

TkelUebersicht::TkelUebersicht(QWidget *parent)
    : QListView(parent)
    , m_modell(new TkelUebersichtModell(this))
{
    setObjectName(QStringLiteral("Uebersicht"));
    setModel(m_modell);
    setItemDelegate(new KachelZeichner(this));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    QPalette farben = palette();
    farben.setColor(QPalette::Base, Qt::black);
    setPalette(farben);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        emit Gewaehlt(index.data(TkelUebersichtModell::PfadRolle).toString());
    });
}

QString TkelUebersicht::MarkiertesFoto() const
{
    return currentIndex().data(TkelUebersichtModell::PfadRolle).toString();
}

void TkelUebersicht::Markieren(const QString &pfad)
{
    // A path that is not in the list leaves the marked tile as it was.
    const int zeile = int(m_modell->Fotos().indexOf(pfad));
    if (zeile < 0)
        return;
    const QModelIndex ziel = m_modell->index(zeile);
    setCurrentIndex(ziel);
    scrollTo(ziel);
}

bool TkelUebersicht::event(QEvent *e)
{
    // The window binds Home, End, Page Up/Down and Esc to commands; in the grid they move.
    if (e->type() == QEvent::ShortcutOverride && gehoertZumRaster(static_cast<QKeyEvent *>(e))) {
        // Accepting the override stops the window's shortcut, and Qt then sends the key here as a
        // KeyPress.
        e->accept();
        return true;
    }
    return QListView::event(e);
}

void TkelUebersicht::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        emit Verlassen();
        return;
    }
    // Without a current index, Return falls through to QListView.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit Gewaehlt(MarkiertesFoto());
        return;
    }
    QListView::keyPressEvent(e);
}
