/*
 * Numbers consecutive hits with equal titles, which depends on the order of the calls, and picks a
 * picture key from an ingredient count, which keeps no state.
 */
#include "recipes/TitresResultats.h"
#include "recipes/FichierBrut.h"

using namespace donnees;

QString SuiteTitres::texte(const QString &titre, bool *repete)
{
    // Without m_premier, an empty first title would equal the initial m_precedent and pass for a
    // repetition.
    const bool repetition = !m_premier && titre == m_precedent;
    m_premier = false;
    if (repete)
        *repete = repetition;
    if (!repetition) {
        m_precedent = titre;
        m_repetitions = 0;
        return titre;
    }
    ++m_repetitions;
    // The titles A, A, B, A give "A", "A {2}", "B", "A".
    return titre + QStringLiteral(" {") + QString::number(m_repetitions + 1) + QStringLiteral("}");
}

QString CleImageNombreIngredients(const QString &nbIngredients)
{
    const double n = ValeurNombre(nbIngredients);
    if (nbIngredients.trimmed().isEmpty() || n <= 6)
        return QStringLiteral("Eto-1");
    if (n <= 13)
        return QStringLiteral("Eto-2");
    return QStringLiteral("Eto-3");
}
