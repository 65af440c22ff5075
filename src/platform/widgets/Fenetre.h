// Window routines shared by every window: the minimum-size guard of the resize handlers, the drag of
// caption-less windows by their title label, and showing, hiding and placing a window whether it is
// top-level or a child window of the main window's MDI area.
#pragma once

class QLabel;
class QMdiArea;
class QRect;
class QWidget;

// True while TailleMiniFenetre is enlarging a window: resize handlers return at once while it is set,
// so that the size change does not re-enter them.
extern bool RedimensionnementEnCours;

// Raises the window's outer width and height (frame included) to the minimums given in twips.
// A minimized window is left alone; a window already large enough is not touched.
void TailleMiniFenetre(QWidget *fenetre, int largeurMiniTwips, int hauteurMiniTwips);

// Lets the user drag a caption-less window by a label: a left-button press on the label hands the
// move to the window system when it can (top-level windows), otherwise the window follows the mouse
// until the button is released. fenetre = nullptr: the label's own window (its MDI sub-window when it
// lives in one). Call once when the window is built; calling again for the same label changes nothing.
void DeplaceFenetre(QLabel *etiquette, QWidget *fenetre = nullptr);

// The widget that is placed and sized for a window: its QMdiSubWindow, or the window itself.
QWidget *CadreFenetre(QWidget *fenetre);
// Shows a window (its MDI sub-window too), brings it to the front and activates it.
void MontreFenetre(QWidget *fenetre);
// Hides a window (its MDI sub-window too).
void MasqueFenetre(QWidget *fenetre);

// The available area (without panels and docks) of the screen that holds the window's centre, else of
// the window's own screen, else of the primary screen; an empty rectangle when there is no screen.
QRect ZoneEcran(const QWidget *fenetre);
// Keeps a top-level window whole inside that area: a window larger than the area is cut to it (as far
// as its minimum size allows), then one that runs past an edge is moved back in. The frame counts once
// the window system has given it. A child window of the main window's area (its QMdiSubWindow) is kept
// the same way inside the area's visible part.
void GardeDansEcran(QWidget *fenetre);
// Does GardeDansEcran each time the window is shown. A top-level window is kept in once the window system
// has framed it, whenever that comes (a position it imposes, such as the -geometry option, comes after
// the show too): its placing is checked again at each move, resize, state change and exposure, and at
// short intervals, until its frame has stayed whole inside the screen and unchanged over a few checks.
// Call once when the window is built; calling again for the same window changes nothing.
void GardeDansEcranAChaqueAffichage(QWidget *fenetre);
// Does GardeDansEcranAChaqueAffichage for every child window the MDI area holds or receives: each is kept
// inside the area's visible part whenever it is shown. Call once when the area is built.
void GardeEnfantsDansZone(QMdiArea *zone);
// Places a top-level window so that its frame, title bar included, lies at `cadre` (pixels of the
// screen): the frame's place and size, as a window's saved place is read back, cut and moved to lie whole
// inside the screen's available area. The frame's borders count once the window system has given them
// (after the show when the window is not shown yet). Used with GardeDansEcranAChaqueAffichage.
void PlaceCadre(QWidget *fenetre, const QRect &cadre);
// True while the window's frame is where PlaceCadre, and the keeping inside the screen after it, put it:
// neither the cook nor the program has moved or resized it since.
bool CadreOuPlace(const QWidget *fenetre);

// Places a top-level window (a box, the progress window) in front of the window it belongs to: centred
// on that window's frame, or on the screen's available area when there is none or it is hidden, then
// kept whole inside the screen. Call before the window is shown.
void CentreSur(QWidget *fenetre, const QWidget *reference);
// The window a box belongs to: the active window, else the visible main window of the program (the
// first visible top-level window that is not a box); nullptr when none is shown.
QWidget *FenetreProprietaire();
