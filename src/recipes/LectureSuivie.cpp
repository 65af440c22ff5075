#include "recipes/LectureSuivie.h"
#include <algorithm>
#include <memory>

namespace donnees {

struct LectureSuivie::Tampon {
    std::unique_ptr<char[]> octets;
    qint64 capacite = 0;
    bool pris = false;
};

LectureSuivie::LectureSuivie(const FichierBrut &f, qint64 longueur, qint64 bloc)
    : m_fichier(f), m_longueur(std::max<qint64>(0, longueur)), m_bloc(std::max<qint64>(bloc, 4096))
{
    thread_local Tampon tamponDuFil;
    m_propre = tamponDuFil.pris;
    m_tampon = m_propre ? new Tampon : &tamponDuFil;
    m_tampon->pris = true;
}

LectureSuivie::~LectureSuivie()
{
    if (m_propre) {
        delete m_tampon;
        return;
    }
    m_tampon->pris = false;
    // A buffer grown for one very long text is not kept for the rest of the thread's life.
    if (m_tampon->capacite > 4 * m_bloc) {
        m_tampon->octets.reset();
        m_tampon->capacite = 0;
    }
}

const char *LectureSuivie::octets(qint64 position, qint64 n, qint64 *lisibles)
{
    if (position < 0 || n < 0 || position > m_longueur || n > m_longueur - position)
        return nullptr;
    if (position < m_debut || position + n > m_fin || m_fin == 0) {
        const qint64 voulus = std::min(std::max(m_bloc, n), m_longueur - position);
        if (m_tampon->capacite < std::max<qint64>(voulus, 1)) {
            // Grown to the block at least, so that a short first range does not make every later one
            // grow it again.
            const qint64 capacite = std::max(voulus, m_bloc);
            m_tampon->octets.reset(new char[size_t(capacite)]);
            m_tampon->capacite = capacite;
        }
        m_debut = m_fin = 0;
        if (voulus > 0 && m_fichier.litA(position, m_tampon->octets.get(), voulus) != voulus)
            return nullptr;
        m_lus += voulus;
        m_debut = position;
        m_fin = position + voulus;
    }
    if (lisibles)
        *lisibles = m_fin - position;
    return m_tampon->octets.get() + (position - m_debut);
}

} // namespace donnees
