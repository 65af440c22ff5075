// Cueillon's Inflate against zlib on a ~50 MB mixed corpus (text, binary records, already-compressed
// data), Deflate64 throughput on the same corpus packed by 7z, and unpacking a 100 MB archive of
// 1,000 files against `unzip -o`.
#include "downloader/core/Inflate.h"
#include "downloader/core/ZipArchive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include "memoire_processus.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include "deflate_zlib.h"
#include <zlib.h>

namespace {

// Gives the streams that both decoders read as raw deflate: zlib is opened below with window bits
// -15, which expect neither header nor trailer.
QByteArray deflateBrut(const QByteArray &donnees, int niveau)
{
    return deflateZlibBrut(donnees, niveau);
}

// Draws words and separators from the shared generator until the length is reached, then cuts to
// exactly taille bytes, so the last word may be incomplete. The text depends on the state of g, so
// an extra draw anywhere changes all that follows.
QByteArray texte(std::mt19937 &g, int taille)
{
    static const char *const mots[] = {"farine", "beurre", "sucre", "oeufs", "lait", "sel", "poivre", "cuire",
                                       "four", "minutes", "melanger", "verser", "la", "le", "et", "dans",
                                       "une", "pincee", "de", "cuillere", "a", "soupe", "casserole", "feu",
                                       "doux", "pendant", "puis", "ajouter", "creme", "fraiche", "oignon", "ail"};
    QByteArray t;
    // A pass starts below taille and adds at most 12 bytes ("casserole" and a full stop with its
    // line end), so 32 spare bytes prevent a reallocation.
    t.reserve(taille + 32);
    while (t.size() < taille) {
        // The modulus has to match the number of words in mots, 32; a larger one would read past
        // the table.
        t += mots[g() % 32];
        const unsigned p = g() % 16;
        // Out of 16 draws, on average one ends the sentence and the line, one gives a comma and
        // fourteen a plain space.
        t += p == 0 ? ".\r\n" : p == 1 ? ", " : " ";
    }
    t.truncate(taille);
    return t;
}

QByteArray binaire(std::mt19937 &g, int taille)
{
    // Records of counters, small values and a little noise, as in program data files.
    QByteArray t;
    t.reserve(taille + 16);
    quint32 compteur = g() % 1000;
    while (t.size() < taille) {
        // Braces evaluate their elements from left to right, so the draws keep a fixed order and
        // the same seed gives the same records. The last field is noise in about one record out of
        // three, and zero otherwise.
        const quint32 champs[4] = {compteur++, quint32(g() % 64), quint32(1000 + g() % 16),
                                   quint32(g() % 3 == 0 ? g() : 0)};
        t.append(reinterpret_cast<const char *>(champs), sizeof champs);
    }
    t.truncate(taille);
    return t;
}

// Compresses three times the wanted length of text, then doubles the stream until it is long
// enough: 40 KB wanted as 100 KB grows to 80, then 160, and is cut to 100. The result serves as
// data to be packed again, not as a stream to decode, since the cut can fall anywhere.
QByteArray dejaCompresse(std::mt19937 &g, int taille)
{
    QByteArray t = deflateBrut(texte(g, taille * 3), 6);
    while (t.size() < taille)
        t += t;
    t.truncate(taille);
    return t;
}

// ~50 MB: pieces of 64 KB to 1 MB of each kind, in turn.
const QByteArray &corpus()
{
    // Built once, at the first call, and kept until the program ends. The fixed seed gives the
    // same sequence of pieces on each run, so figures from two runs concern the same data.
    static const QByteArray c = [] {
        std::mt19937 g(2024);
        QByteArray t;
        // The loop stops at the first piece that reaches 50 MB, and a piece stays under 1 MB, so
        // the total stays below 51 MB and within the reserve.
        t.reserve(52 << 20);
        while (t.size() < (50 << 20)) {
            // From 64 KB up to one byte less than 1 MB: the draw gives 0 to 960 KB minus 1.
            const int taille = (64 << 10) + int(g() % (960u << 10));
            switch (g() % 3) {
            case 0: t += texte(g, taille); break;
            case 1: t += binaire(g, taille); break;
            default: t += dejaCompresse(g, taille); break;
            }
        }
        return t;
    }();
    return c;
}

const QByteArray &corpusDeflate()
{
    // Compressed once and shared by the benchmarks of plain deflate, so that both decoders work
    // from the very same bytes.
    static const QByteArray c = deflateBrut(corpus(), 6);
    return c;
}

// Reads four bytes, lowest first, whatever the machine's byte order: 50 4B 03 04 gives 0x04034b50.
// The step through quint8 matters where char is signed, as 0x80 would otherwise spread ones over
// the upper bits. The caller makes sure that four bytes are there.
quint32 lit32(const char *p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16
         | quint32(quint8(p[3])) << 24;
}

// The corpus packed with 7z as Deflate64; the raw stream of its one entry ("" when 7z is missing).
const QByteArray &corpusDeflate64()
{
    static const QByteArray c = [] {
        // The folder and its files vanish when the lambda returns, so the stream has to be copied
        // out before then.
        QTemporaryDir tmp;
        const QString fichier = tmp.path() + QStringLiteral("/corpus.bin");
        QFile f(fichier);
        f.open(QIODevice::WriteOnly);
        f.write(corpus());
        // Closing writes out what QFile still buffers; 7z, a separate process, would otherwise see
        // a truncated file.
        f.close();
        const std::string commande = "cd '" + tmp.path().toStdString()
                                   + "' && 7z a -tzip -mm=Deflate64 -mx=5 d64.zip corpus.bin > /dev/null 2>&1";
        // A missing 7z makes the shell return a nonzero status. The empty result is kept for the
        // whole run, and the benchmark takes it as the sign to skip.
        if (std::system(commande.c_str()) != 0)
            return QByteArray();
        QFile z(tmp.path() + QStringLiteral("/d64.zip"));
        z.open(QIODevice::ReadOnly);
        const QByteArray zip = z.readAll();
        // A local file header has 30 fixed bytes and starts with this signature; the length is
        // tested first, so that the reads below stay inside the array.
        if (zip.size() < 30 || lit32(zip.constData()) != 0x04034b50)
            return QByteArray();
        // The data follow the fixed header, the name and the extra field, whose lengths are the
        // 16-bit values at 26 and 28. With the 10-byte name "corpus.bin" and no extra field, they
        // start at 30 + 10 + 0 = 40.
        const int debut = 30 + int(quint8(zip[26]) | quint8(zip[27]) << 8) + int(quint8(zip[28]) | quint8(zip[29]) << 8);
        // Offset 18 holds the compressed size, which leaves the central directory out of the
        // extracted stream.
        const quint32 taille = lit32(zip.constData() + 18);
        return zip.mid(debut, qsizetype(taille));
    }();
    return c;
}

void BM_Inflate_Cueillon(benchmark::State &state)
{
    // Calling corpus() and corpusDeflate() before the loop keeps their construction, done at the
    // first call, out of the measured time. The output buffer and the decoder are also made once
    // and reused by the passes.
    const QByteArray &source = corpus();
    const QByteArray &flux = corpusDeflate();
    std::vector<unsigned char> sortie(size_t(source.size()));
    DecodeurInflate decodeur;
    for (auto _ : state) {
        size_t n = 0;
        const int r = decodeur.decodeDansTampon(reinterpret_cast<const unsigned char *>(flux.constData()),
                                                size_t(flux.size()), false, sortie.data(), sortie.size(), &n);
        if (r != InflateTermine || n != size_t(source.size()))
            state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(sortie.data());
    }
    // Done after the loop so that the comparison is not timed; it checks the bytes left by the
    // last pass, while the length is checked in each one.
    if (std::memcmp(sortie.data(), source.constData(), size_t(source.size())) != 0)
        state.SkipWithError("wrong bytes");
    state.SetBytesProcessed(int64_t(state.iterations()) * source.size());
}
BENCHMARK(BM_Inflate_Cueillon)->Unit(benchmark::kMillisecond);

void BM_Inflate_CueillonFlux(benchmark::State &state)
{
    // The unpacking's mode: output handed over a megabyte at a time through the bounded buffer.
    const QByteArray &source = corpus();
    const QByteArray &flux = corpusDeflate();
    DecodeurInflate decodeur;
    for (auto _ : state) {
        size_t total = 0;
        // The callback adds up the lengths without keeping the bytes, so the check here is on the
        // total size, not on the content.
        const int r = decodeur.decode(reinterpret_cast<const unsigned char *>(flux.constData()), size_t(flux.size()),
                                      false, quint64(source.size()), [&total](const unsigned char *p, size_t n) {
                                          benchmark::DoNotOptimize(p);
                                          total += n;
                                          return true;
                                      });
        if (r != InflateTermine || total != size_t(source.size()))
            state.SkipWithError("wrong result");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * source.size());
}
BENCHMARK(BM_Inflate_CueillonFlux)->Unit(benchmark::kMillisecond);

void BM_Inflate_Zlib(benchmark::State &state)
{
    const QByteArray &source = corpus();
    const QByteArray &flux = corpusDeflate();
    std::vector<unsigned char> sortie(size_t(source.size()));
    z_stream z{};
    // Negative window bits select raw deflate, with a 32 KB window.
    inflateInit2(&z, -15);
    for (auto _ : state) {
        // Reset keeps zlib's allocations but sets total_out back to zero, which the check below
        // relies on. The four pointers and lengths must be set again too, because inflate moves
        // them forward as it works.
        inflateReset(&z);
        // The cast is there because next_in may be declared non-const; inflate does not write to
        // its input.
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(flux.constData()));
        z.avail_in = uInt(flux.size());
        z.next_out = sortie.data();
        z.avail_out = uInt(sortie.size());
        // The output buffer holds the whole result, so one call with Z_FINISH must reach the end
        // of the stream; any other status is a failure.
        if (inflate(&z, Z_FINISH) != Z_STREAM_END || z.total_out != uLong(source.size()))
            state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(sortie.data());
    }
    if (std::memcmp(sortie.data(), source.constData(), size_t(source.size())) != 0)
        state.SkipWithError("wrong bytes");
    inflateEnd(&z);
    state.SetBytesProcessed(int64_t(state.iterations()) * source.size());
    state.counters["compressed_MB"] = double(flux.size()) / 1e6;
}
BENCHMARK(BM_Inflate_Zlib)->Unit(benchmark::kMillisecond);

void BM_Inflate64_Cueillon(benchmark::State &state)
{
    const QByteArray &source = corpus();
    const QByteArray &flux = corpusDeflate64();
    // An empty stream means that the archive could not be made. Once the error is set, the empty
    // loop makes no pass.
    if (flux.isEmpty()) {
        state.SkipWithError("7z is not installed");
        for (auto _ : state) {
        }
        return;
    }
    std::vector<unsigned char> sortie(size_t(source.size()));
    DecodeurInflate decodeur;
    for (auto _ : state) {
        size_t n = 0;
        // The third argument is true here, with the Deflate64 stream, and false in the plain
        // deflate benchmarks.
        const int r = decodeur.decodeDansTampon(reinterpret_cast<const unsigned char *>(flux.constData()),
                                                size_t(flux.size()), true, sortie.data(), sortie.size(), &n);
        // The comparison is inside the loop: the bytes of each pass are checked, and its time is
        // part of the figure. The length is tested first, so memcmp runs just on a complete
        // output.
        if (r != InflateTermine || n != size_t(source.size())
            || std::memcmp(sortie.data(), source.constData(), size_t(source.size())) != 0)
            state.SkipWithError("wrong result");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * source.size());
    state.counters["compressed_MB"] = double(flux.size()) / 1e6;
}
BENCHMARK(BM_Inflate64_Cueillon)->Unit(benchmark::kMillisecond);

// A 100 MB archive of 1,000 files of 100 KB (pieces of the corpus), packed by zip.
struct ArchiveDeBanc {
    // Owns the folder of the source files, the archive and the unpacked results. It is initialised
    // before the constructor body, which needs its path, and deletes everything when the fixture
    // is destroyed.
    std::unique_ptr<QTemporaryDir> tmp = std::make_unique<QTemporaryDir>();
    QString archive;
    bool prete = false;
    ArchiveDeBanc()
    {
        const QByteArray &c = corpus();
        const QString dossier = tmp->path() + QStringLiteral("/fichiers");
        const int taille = 100 << 10;
        for (int i = 0; i < 1000; ++i) {
            const QString rep = dossier + QStringLiteral("/d%1").arg(i / 100);
            QDir().mkpath(rep);
            QFile f(rep + QStringLiteral("/f%1.dat").arg(i));
            f.open(QIODevice::WriteOnly);
            // Spreads the starts over the corpus in steps of 733,103 bytes: file 1 starts there,
            // file 2 at 1,466,206, and so on, wrapping after some 71 files. The modulus leaves
            // room for a whole piece, so the write never reads past the end.
            const qsizetype debut = (qsizetype(i) * 104729 * 7) % (c.size() - taille);
            f.write(c.constData() + debut, taille);
        }
        archive = tmp->path() + QStringLiteral("/banc.zip");
        // Changing into the folder first makes the entry names relative. The archive lies outside
        // that folder, so zip does not meet its own output.
        const std::string commande = "cd '" + dossier.toStdString() + "' && zip -q -r '" + archive.toStdString()
                                   + "' . > /dev/null 2>&1";
        prete = std::system(commande.c_str()) == 0;
    }
};

ArchiveDeBanc &archiveDeBanc()
{
    // Built at the first call and shared by the benchmarks that use this archive; a failed zip is
    // remembered in prete, not tried again.
    static ArchiveDeBanc a;
    return a;
}

// range(0) = 1: into a fresh folder each time; 0: over the files of the previous run, as `unzip -o`
// replaces them (each replacement is a rename over the old file, which ext4 writes out at once).
void BM_Unpack_Cueillon(benchmark::State &state)
{
    ArchiveDeBanc &a = archiveDeBanc();
    if (!a.prete) {
        state.SkipWithError("zip is not installed");
        for (auto _ : state) {
        }
        return;
    }
    const QString cible = a.tmp->path() + QStringLiteral("/cueillon");
    for (auto _ : state) {
        if (state.range(0)) {
            // Deleting 1,000 files is not part of unpacking, so the clock is stopped meanwhile.
            state.PauseTiming();
            QDir(cible).removeRecursively();
            state.ResumeTiming();
        }
        Cls_Zip zip;
        int erreur = 0;
        zip.Get_Contents(a.archive, erreur);
        int resultat = 0;
        // Asks for all the entries, with one true for each. Get_Contents has to come first, since
        // FileCount gives the length of the list.
        zip.UnPack(QList<bool>(zip.FileCount(), true), cible, resultat);
        // The count is tested as a minimum because zip -r can store entries for the folders beside
        // the 1,000 files.
        if (erreur != 0 || resultat != 0 || zip.FileCount() < 1000)
            state.SkipWithError("unpacking failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (int64_t(1000) * (100 << 10)));
}
// Real time is needed for a fair comparison with unzip, whose work is done in another process and
// would not show in this one's CPU time.
BENCHMARK(BM_Unpack_Cueillon)->ArgName("fresh")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Unpack_Unzip(benchmark::State &state)
{
    ArchiveDeBanc &a = archiveDeBanc();
    if (!a.prete) {
        state.SkipWithError("zip is not installed");
        for (auto _ : state) {
        }
        return;
    }
    const QString cible = a.tmp->path() + QStringLiteral("/unzip");
    const std::string commande = "unzip -o -qq '" + a.archive.toStdString() + "' -d '" + cible.toStdString()
                               + "' > /dev/null 2>&1";
    for (auto _ : state) {
        if (state.range(0)) {
            state.PauseTiming();
            QDir(cible).removeRecursively();
            state.ResumeTiming();
        }
        // The measured time includes starting the shell and unzip, as well as the unpacking
        // itself.
        if (std::system(commande.c_str()) != 0)
            state.SkipWithError("unzip failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (int64_t(1000) * (100 << 10)));
}
BENCHMARK(BM_Unpack_Unzip)->ArgName("fresh")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// 10,000 files of 1 to 4 KB in 100 folders, packed by zip: here each file's own system calls weigh more
// than its bytes.
struct ArchivePetitsFichiers {
    std::unique_ptr<QTemporaryDir> tmp = std::make_unique<QTemporaryDir>();
    QString archive;
    bool prete = false;
    ArchivePetitsFichiers()
    {
        std::mt19937 g(11);
        const QString dossier = tmp->path() + QStringLiteral("/fichiers");
        for (int i = 0; i < 10000; ++i) {
            const QString rep = dossier + QStringLiteral("/d%1").arg(i / 100);
            // Files come in order, 100 to a folder, so the folder is made at its first file: 0,
            // 100, 200 and so on.
            if (i % 100 == 0)
                QDir().mkpath(rep);
            QFile f(rep + QStringLiteral("/f%1.txt").arg(i));
            f.open(QIODevice::WriteOnly);
            // Sizes run from 1,024 to 4,095 bytes. The temporary QFile is closed at the end of
            // each turn, so the files are complete before zip reads them.
            f.write(texte(g, 1024 + int(g() % 3072)));
        }
        archive = tmp->path() + QStringLiteral("/petits.zip");
        const std::string commande = "cd '" + dossier.toStdString() + "' && zip -q -r '" + archive.toStdString()
                                   + "' . > /dev/null 2>&1";
        prete = std::system(commande.c_str()) == 0;
    }
};

// Ours and `unzip -o -qq` in turns on the same archive, each into its own folder: emptied before each
// pass (fresh:1) or holding the files of the previous pass (fresh:0). ratio: the median of the pairs'
// ratios, so that a change of the machine's load weighs on both sides of a pair alike.
void BM_UnpackPetitsFichiers_ContreUnzip(benchmark::State &state)
{
    // Kept across calls, so that fresh:0 and fresh:1 unpack the same archive.
    static ArchivePetitsFichiers a;
    if (!a.prete) {
        state.SkipWithError("zip is not installed");
        for (auto _ : state) {
        }
        return;
    }
    const QString nous = a.tmp->path() + QStringLiteral("/cueillon");
    const QString eux = a.tmp->path() + QStringLiteral("/unzip");
    const std::string commande = "unzip -o -qq '" + a.archive.toStdString() + "' -d '" + eux.toStdString()
                               + "' > /dev/null 2>&1";
    std::vector<double> ratios, notres, leurs;
    for (auto _ : state) {
        if (state.range(0)) {
            // These deletions come before t0, so they stay out of the two measures. The
            // benchmark's own time does include them, along with both programs; the counters are
            // the figures that compare the two.
            QDir(nous).removeRecursively();
            QDir(eux).removeRecursively();
        }
        const auto t0 = std::chrono::steady_clock::now();
        Cls_Zip zip;
        int erreur = 0;
        zip.Get_Contents(a.archive, erreur);
        int resultat = 0;
        zip.UnPack(QList<bool>(zip.FileCount(), true), nous, resultat);
        const auto t1 = std::chrono::steady_clock::now();
        const bool unzipBon = std::system(commande.c_str()) == 0;
        const auto t2 = std::chrono::steady_clock::now();
        if (erreur != 0 || resultat != 0 || zip.FileCount() < 10000 || !unzipBon)
            state.SkipWithError("unpacking failed");
        const double n = std::chrono::duration<double>(t1 - t0).count();
        const double u = std::chrono::duration<double>(t2 - t1).count();
        notres.push_back(n * 1000);
        leurs.push_back(u * 1000);
        // Below 1 means that ours was faster: 200 ms against 250 ms gives 0.8.
        ratios.push_back(n / u);
    }
    // Takes its vector by value, so sorting leaves the caller's order alone. With the 7 passes it
    // returns the fourth value; with an even count it would be the upper of the two middle ones,
    // and with none, 0.
    const auto mediane = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["ratio"] = mediane(ratios);
    state.counters["cueillon_ms"] = mediane(notres);
    state.counters["unzip_ms"] = mediane(leurs);
}
BENCHMARK(BM_UnpackPetitsFichiers_ContreUnzip)->ArgName("fresh")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

// Peak memory growth of one unpacking into a fresh folder, against the largest entry: range(0) = 0 for
// the 100 MB archive of 1,000 entries of 100 KB, 1 for an archive of the whole corpus as one entry
// (~52 MB) beside 20 small files.
void BM_Unpack_Memoire(benchmark::State &state)
{
    ArchiveDeBanc &a = archiveDeBanc();
    if (!a.prete) {
        state.SkipWithError("zip is not installed");
        for (auto _ : state) {
        }
        return;
    }
    QString archive = a.archive;
    // In bytes, the size of the largest entry, by which the growth is divided at the end.
    double plusGrande = 100 << 10;
    if (state.range(0)) {
        const QString dossier = a.tmp->path() + QStringLiteral("/gros");
        QDir().mkpath(dossier);
        QFile f(dossier + QStringLiteral("/corpus.bin"));
        f.open(QIODevice::WriteOnly);
        f.write(corpus());
        f.close();
        for (int i = 0; i < 20; ++i) {
            QFile p(dossier + QStringLiteral("/petit%1.txt").arg(i));
            p.open(QIODevice::WriteOnly);
            // Pieces of 16 KB taken every 64 KB; the last starts at 19 × 64 KB, well inside the
            // corpus.
            p.write(corpus().mid(qsizetype(i) << 16, 1 << 14));
        }
        archive = a.tmp->path() + QStringLiteral("/gros.zip");
        // zip updates an archive that already exists, so an old one is removed to start from
        // nothing.
        QFile::remove(archive);
        const std::string commande = "cd '" + dossier.toStdString() + "' && zip -q -r '" + archive.toStdString()
                                   + "' . > /dev/null 2>&1";
        if (std::system(commande.c_str()) != 0) {
            state.SkipWithError("zip failed");
            for (auto _ : state) {
            }
            return;
        }
        plusGrande = double(corpus().size());
    }
    const QString cible = a.tmp->path() + QStringLiteral("/memoire");
    qint64 croissance = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(cible).removeRecursively();
        QFile raz(QStringLiteral("/proc/self/clear_refs"));
        if (raz.open(QIODevice::WriteOnly)) {
            // On Linux, writing 5 here brings the process's peak, VmHWM, back down to its present
            // resident size. Without it, the peak of an earlier benchmark or of building the
            // corpus would count as growth.
            raz.write("5");
            raz.close();
        }
        // Read after the reset and before unpacking, so the corpus and whatever else is already
        // resident belong to the starting point.
        const qint64 depart = lireKo("VmRSS:");
        state.ResumeTiming();
        Cls_Zip zip;
        int erreur = 0;
        zip.Get_Contents(archive, erreur);
        int resultat = 0;
        zip.UnPack(QList<bool>(zip.FileCount(), true), cible, resultat);
        if (erreur != 0 || resultat != 0)
            state.SkipWithError("unpacking failed");
        // VmHWM keeps the highest point even if the memory has since been given back. The largest
        // growth of the passes is retained.
        croissance = std::max(croissance, lireKo("VmHWM:") - depart);
    }
    state.counters["plus_grande_entree_Mo"] = plusGrande / (1 << 20);
    state.counters["croissance_Mo"] = double(croissance) / 1024;
    // The growth is in kB and the entry in bytes, hence the factor: 2,048 kB for an entry of 100
    // KB gives 2,097,152 / 102,400, about 20.5.
    state.counters["ratio"] = double(croissance) * 1024 / plusGrande;
}
BENCHMARK(BM_Unpack_Memoire)->ArgName("gros")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

// Initialize has to come first, as it reads the options that choose which benchmarks run. The
// archives are static objects, so their temporary folders are deleted after main returns.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
