// The gauge of a Cueillon window as the transfers see it: a picture box drawn by the shared gauge routines.
#pragma once
#include "downloader/core/TransfertFichier.h"

class QLabel;

namespace cueillon {

class JaugeFenetre : public JaugeTransfert {
public:
    explicit JaugeFenetre(QLabel *boite) : m_boite(boite) {}
    void Initialise() override;
    void Affiche(int pourcentage, const QString &texte) override;
    void Masque() override;

private:
    QLabel *m_boite;
};

}  // namespace cueillon
