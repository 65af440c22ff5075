// Decoder of the Deflate format (RFC 1951) and of its Deflate64 variant (ZIP method 9).
// Archives are untrusted: every code, length and distance is checked, nothing is written outside
// the output, and the output never grows past the limit the caller gives.
#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// Outcome of a decoding.
enum : int {
    InflateTermine = 0,                  // decoded up to the end of the final block
    InflateDonneesEpuisees = -1,         // the input ran out, the output would pass its limit, or a block of type 3
    InflateLongueurStockee = -2,         // a stored block's LEN is not the complement of its NLEN (its bytes are still copied)
    InflateCodeInvalide = -3,            // code tables that cannot be built, an unused code, a distance before the start
    InflateSortieRefusee = -4,           // the receiver of the output refused it (a write failure)
    InflateRepetitionSansPrecedent = -5, // a code-length repeat (code 16) with no previous length
};

// Decodes Donnees (compressed in, decompressed out: cut to the bytes produced, empty when none).
// At most TailleSortie + 1 bytes are produced; more gives InflateDonneesEpuisees.
int Inflate(QByteArray &Donnees, qint64 TailleSortie, bool Deflate64);

// The decoder itself, reusable from one stream to the next (it keeps its work buffer).
class DecodeurInflate {
public:
    // Receives the output in order, a piece at a time; false stops the decoding with InflateSortieRefusee.
    using Sortie = std::function<bool(const unsigned char *octets, size_t n)>;
    // Delivers the compressed input in order: writes at most n bytes at `octets` and tells how many;
    // 0 once the input is over.
    using Source = std::function<size_t(unsigned char *octets, size_t n)>;

    DecodeurInflate();
    ~DecodeurInflate();
    DecodeurInflate(const DecodeurInflate &) = delete;
    DecodeurInflate &operator=(const DecodeurInflate &) = delete;

    // Streams the output to `sortie` through a bounded buffer (the 64 KB window plus about 1 MB);
    // at most `tailleMax` bytes are produced.
    int decode(const unsigned char *entree, size_t taille, bool deflate64, quint64 tailleMax, const Sortie &sortie);
    // The same, with the input read from `source` through a fixed buffer of 256 KB, so that neither side
    // of a stream of any size is held whole.
    int decode(const Source &source, bool deflate64, quint64 tailleMax, const Sortie &sortie);
    // Decodes straight into `sortie` (capacity bytes); *produits tells how many were written.
    int decodeDansTampon(const unsigned char *entree, size_t taille, bool deflate64, unsigned char *sortie,
                         size_t capacite, size_t *produits);

    // Bytes produced by the last decoding.
    quint64 octetsProduits() const;
    // Code tables that cannot be built show "Error in tree creation (Static)" at once, or, when that is
    // turned off, are only noted (tableRefusee) so that the caller decides whether to show it.
    void afficheErreurTable(bool affiche);
    bool tableRefusee() const;
    static QString texteErreurTable();

    struct Etat;

private:
    int decodeEnFlux(bool deflate64, quint64 tailleMax, const Sortie &sortie);

    std::unique_ptr<Etat> e;
};
