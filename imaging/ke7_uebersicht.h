#pragma once

#include <QListView>

class TkelUebersichtModell;

// The overview of a day: its photos as a grid of tiles that follows the panel's width. The
// arrow keys, Page Up/Down, Home and End move the marked tile; Return, Enter or a double click
// choose it (Gewaehlt), Esc leaves (Verlassen). These keys stay with the grid even where the
// window binds them to commands of its own; every other key (Space, Backspace, F6, …) goes on
// to the window. The photo the window shows has a light frame.
class TkelUebersicht : public QListView
{
    Q_OBJECT
public:
    explicit TkelUebersicht(QWidget *parent = nullptr);

    TkelUebersichtModell *Modell() const { return m_modell; }
    // The marked tile's photo; empty without photos.
    QString MarkiertesFoto() const;
    // Marks the tile of the photo and scrolls it into view.
    void Markieren(const QString &pfad);

signals:
    void Gewaehlt(const QString &pfad);
    void Verlassen();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    TkelUebersichtModell *m_modell;
};
