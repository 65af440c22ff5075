// Reading a store file from start to end in large blocks, for the jobs that visit every stored text.
#pragma once
#include "recipes/FichierBrut.h"
#include <QtGlobal>

namespace donnees {

// Hands out byte ranges of an open file that a caller asks for mostly in increasing order (the texts of
// the recipes one after another), read with plain positioned reads of a few megabytes each. Copying the
// file through large reads is faster than visiting each text through a mapping of the file: the page
// faults and the scattered first touch of each text cost more than the copy. A range that straddles the
// end of the block read last starts the next block; a range larger than a block is read whole. A range
// before the block (a text out of order) is read again from its start.
//
// The buffer is the thread's own and kept for the next reader of the same thread, so tranches of a few
// hundred texts do not each allocate megabytes. One reader per thread at a time uses it; another one made
// meanwhile on the same thread takes a buffer of its own.
class LectureSuivie {
public:
    // longueur: the bytes of the file that may be read (its length when the walk began).
    LectureSuivie(const FichierBrut &f, qint64 longueur, qint64 bloc = kBlocParDefaut);
    ~LectureSuivie();
    LectureSuivie(const LectureSuivie &) = delete;
    LectureSuivie &operator=(const LectureSuivie &) = delete;

    // The bytes [position, position + n) of the file, valid until the next call; nullptr when they do not
    // lie within the readable length or cannot be read. lisibles (when given) receives how many bytes can
    // be read from the result on: at least n, and more when the block goes on (the readers that look at
    // 16 or 32 bytes at a time use it).
    const char *octets(qint64 position, qint64 n, qint64 *lisibles = nullptr);
    // Bytes read from the file so far.
    qint64 lus() const { return m_lus; }

    static constexpr qint64 kBlocParDefaut = qint64(2) << 20;
    // The block for a reader of the bytes [debut, fin) in order (a tranche of texts): their span when it
    // is shorter than the default block, so that a tranche does not read its neighbours' bytes too; the
    // default block when the span is not known (fin <= debut).
    static qint64 blocPour(qint64 debut, qint64 fin)
    {
        return fin > debut && fin - debut < kBlocParDefaut ? fin - debut : kBlocParDefaut;
    }

private:
    struct Tampon;
    const FichierBrut &m_fichier;
    const qint64 m_longueur;
    const qint64 m_bloc;
    Tampon *m_tampon;
    bool m_propre; // m_tampon is this reader's own, not the thread's
    qint64 m_debut = 0, m_fin = 0; // the file's bytes the buffer holds
    qint64 m_lus = 0;
};

} // namespace donnees
