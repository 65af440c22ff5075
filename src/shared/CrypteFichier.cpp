/*
 * Copies a file in blocks of 5000 bytes and passes those selected by pas through a stateful stream
 * cipher. One cipher object serves the whole file, so each ciphered byte depends on the plain
 * bytes ciphered before it, while copied blocks leave the state alone. Deciphering therefore needs
 * the same password, the same pas and the blocks in the same order. The result replaces the
 * destination at the final commit.
 */
#include "shared/CrypteFichier.h"

#include "platform/Codec1252.h"
#include "platform/Dialogues.h"

#include <QFile>
#include <QSaveFile>
#include <array>
#include <cstdint>

namespace {
constexpr qint64 TailleBloc = 5000;

// State of the PC1 cipher (128-bit key): the key is altered by every plain byte and the eight words,
// x1a2 and si carry over from one byte to the next.
class EtatPC1 {
public:
    // Reads exactly 16 bytes, so the caller must pad the key first.
    explicit EtatPC1(const QByteArray &cle16)
    {
        for (int k = 0; k < 16; ++k)
            cle[k] = static_cast<std::uint8_t>(cle16[k]);
    }

    std::uint8_t crypte(std::uint8_t octet)
    {
        // The keystream word is drawn before the key is altered; decrypte can repeat this order
        // because it does not yet know the plain byte at that point.
        const std::uint16_t inter = AssembleCle();
        const std::uint8_t cfc = static_cast<std::uint8_t>(inter >> 8);
        const std::uint8_t cfd = static_cast<std::uint8_t>(inter & 0xFF);
        for (auto &k : cle)
            k ^= octet;
        return octet ^ cfc ^ cfd;
    }

    std::uint8_t decrypte(std::uint8_t octet)
    {
        const std::uint16_t inter = AssembleCle();
        const std::uint8_t cfc = static_cast<std::uint8_t>(inter >> 8);
        const std::uint8_t cfd = static_cast<std::uint8_t>(inter & 0xFF);
        const std::uint8_t clair = octet ^ cfc ^ cfd;
        // The key takes the recovered plain byte, not the byte read, so that it stays in step with
        // the key of crypte.
        for (auto &k : cle)
            k ^= clair;
        return clair;
    }

private:
    // One round of the code step on word i: returns ax XOR dx.
    std::uint16_t CodeCle(int i)
    {
        // With s the old x1a0[i], the swaps amount to: x1a0[i] = s * 0x4E35 + 1, new si = s *
        // 0x015A, and new x1a2 = (x1a2 + i) * 0x4E35 + s * 0x015A + old si, all modulo 65536. The
        // casts do this reduction and are part of the cipher; the products themselves fit in an
        // int.
        std::uint16_t dx = static_cast<std::uint16_t>(x1a2 + i);
        std::uint16_t ax = x1a0[i];
        std::uint16_t cx = 0x015A;
        const std::uint16_t bx = 0x4E35;

        std::swap(ax, si);
        std::swap(ax, dx);
        if (ax != 0)
            ax = static_cast<std::uint16_t>(ax * bx);
        std::swap(ax, cx);
        if (ax != 0) {
            ax = static_cast<std::uint16_t>(ax * si);
            cx = static_cast<std::uint16_t>(ax + cx);
        }
        std::swap(ax, si);
        ax = static_cast<std::uint16_t>(ax * bx);
        dx = static_cast<std::uint16_t>(cx + dx);
        ax = static_cast<std::uint16_t>(ax + 1);

        x1a2 = dx;
        x1a0[i] = ax;
        return ax ^ dx;
    }

    // The keystream word of the next byte: eight code rounds over the key.
    std::uint16_t AssembleCle()
    {
        // Key bytes pair up high byte first: 0x12, 0x34 give 0x1234. The words are rebuilt for
        // every byte, so what lasts between bytes is cle, x1a2 and si.
        x1a0[0] = static_cast<std::uint16_t>(cle[0] * 256 + cle[1]);
        std::uint16_t inter = CodeCle(0);
        for (int k = 1; k < 8; ++k) {
            // Uses the previous word as CodeCle has just changed it, so the rounds cannot be
            // reordered or split into two loops.
            x1a0[k] = x1a0[k - 1] ^ static_cast<std::uint16_t>(cle[2 * k] * 256 + cle[2 * k + 1]);
            inter ^= CodeCle(k);
        }
        return inter;
    }

    std::array<std::uint8_t, 16> cle{};
    std::array<std::uint16_t, 8> x1a0{};
    std::uint16_t x1a2 = 0;
    std::uint16_t si = 0;
};
}

bool CrypteFichier(bool crypte, const QString &motDePasse, const QString &source, const QString &destination,
                   int pas, const ProgressionCryptage &progression)
{
    if (motDePasse.size() > 16) {
        MsgBox(QStringLiteral("The password must be <=16 characters"), IconeMessage::Aucune, BoutonsMessage::Ok);
        return false;
    }

    QFile entree(source);
    if (!entree.open(QIODevice::ReadOnly))
        return false;
    // Returning before the commit discards what was written and leaves an existing destination
    // untouched.
    QSaveFile sortie(destination);
    if (!sortie.open(QIODevice::WriteOnly))
        return false;

    QByteArray cle = Codec1252::encode(motDePasse);
    // Windows-1252 has one byte per character, so the limit of 16 characters keeps this padding
    // length from going negative.
    cle.append(QByteArray(16 - cle.size(), '\0'));
    EtatPC1 etat(cle);

    const qint64 longueur = entree.size();
    qint64 pos = 0;
    int compteurBloc = 1;
    // Starting at -1 makes the first block report 0. An empty source skips the loop and reports
    // 100 alone.
    int dernierPourcent = -1;
    QByteArray bloc;
    while (pos < longueur) {
        if (progression) {
            const int pourcent = static_cast<int>(pos * 100 / longueur);
            if (pourcent != dernierPourcent) {
                dernierPourcent = pourcent;
                progression(pourcent);
            }
        }
        const qint64 taille = qMin(TailleBloc, longueur - pos);
        bloc.resize(taille);
        if (entree.read(bloc.data(), taille) != taille)
            return false;
        // The counter runs from 1 to pas: with pas 4, block 1 is ciphered, blocks 2 to 4 are
        // copied and block 5 is ciphered again.
        if (compteurBloc == 1) {
            auto *octets = reinterpret_cast<std::uint8_t *>(bloc.data());
            for (qint64 k = 0; k < taille; ++k)
                octets[k] = crypte ? etat.crypte(octets[k]) : etat.decrypte(octets[k]);
        }
        ++compteurBloc;
        if (compteurBloc > pas)
            compteurBloc = 1;
        if (sortie.write(bloc) != taille)
            return false;
        pos += taille;
    }
    // Closed before the commit, which matters when source and destination are the same path and
    // the platform refuses to replace an open file.
    entree.close();
    if (!sortie.commit())
        return false;
    // Sent after the commit, so 100 is reported once the destination is in place.
    if (progression)
        progression(100);
    return true;
}
