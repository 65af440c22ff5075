/*
 * Passes each gauge call of a transfer to the shared gauge routines, with the box given at
 * construction.
 */
#include "downloader/fenetres/JaugeFenetre.h"

#include "platform/widgets/Jauge.h"

namespace cueillon {

void JaugeFenetre::Initialise()
{
    InitialiseJauge(m_boite);
}

void JaugeFenetre::Affiche(int pourcentage, const QString &texte)
{
    AfficheJauge(m_boite, pourcentage, texte);
}

void JaugeFenetre::Masque()
{
    MasqueJauge(m_boite);
}

}  // namespace cueillon
