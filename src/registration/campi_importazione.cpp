/*
 * Holds one fixed table tying each workbook field to its column box, label, database column and
 * test, and hands it out as two read-only views: the whole table, and pointers to its tested rows
 * in fault order. Both views look at static arrays, so callers own nothing and may keep them. The
 * second picks rows by position, so the two arrays must change together.
 */
#include "registration/campi_importazione.h"

namespace {

using P = ProvaValore;
// Test and fault text go together: a row with P::Nessuna has nullptr, a row with another test has
// its text. A new tested row must also be entered in Controllati, or CampiControllati leaves it
// out.
const CampoImportazione Campi[] = {
    {"txtNum", "Numero Equipaggio", "Num", P::Nessuna, nullptr},
    {"txtCog", "Cognome Conducente", "Cog", P::Nessuna, nullptr},
    {"txtNom", "Nome Conducente", "Nom", P::Nessuna, nullptr},
    {"txtDatNas", "Data Nascita Conducente", "DatNas", P::Data, " --> Data di Nascita NON Corretta"},
    {"txtSes", "Sesso Conducente", "Ses", P::Sesso, " --> Sesso Conducente NON Corretto"},
    {"txtCogNav", "Cognome Navigatore", "CogNav", P::Nessuna, nullptr},
    {"txtNomNav", "Nome Navigatore", "NomNav", P::Nessuna, nullptr},
    {"txtSesNav", "Sesso Navigatore", "SesNav", P::Sesso, " --> Sesso Navigatore NON Corretto"},
    {"txtInd", "Indirizzo", "Ind", P::Nessuna, nullptr},
    {"txtCap", "CAP", "CAP", P::Nessuna, nullptr},
    {"txtCit", "Città", "Cit", P::Nessuna, nullptr},
    {"txtPro", "Provincia", "Pro", P::Nessuna, nullptr},
    {"txtTel", "Telefono", "Tel", P::Nessuna, nullptr},
    {"txtCel", "Cellulare", "Cel", P::Nessuna, nullptr},
    {"txtEma", "E-mail", "Ema", P::Nessuna, nullptr},
    {"txtFAX", "FAX", "Fax", P::Nessuna, nullptr},
    {"txtPat", "Numero Patente", "Pat", P::Nessuna, nullptr},
    {"txtRilDa", "Rilasciata Da", "RilDa", P::Nessuna, nullptr},
    {"txtScaPat", "Scadenza Patente", "ScaPat", P::Data, " --> Scadenza Patente NON Corretta"},
    {"txtTes", "Numero Tessera ASI", "Tes", P::Nessuna, nullptr},
    {"txtClu", "Club Appartenenza", "Clu", P::Nessuna, nullptr},
    {"txtMar", "Marca Auto", "Mar", P::Nessuna, nullptr},
    {"txtMod", "Modello Auto", "Mod", P::Nessuna, nullptr},
    {"txtAnn", "Anno", "Ann", P::Anno, " --> Anno del Veicolo NON Corretto"},
    {"txtCil", "Clindrata", "Cil", P::Numero, " --> Cilindrata del Veicolo NON Corretta"},
    {"txtTar", "Targa", "Tar", P::Nessuna, nullptr},
    {"txtOmo", "Numero Omologazione ASI", "Omo", P::Nessuna, nullptr},
    {"txtCom", "Compagnia Assicurativa", "Com", P::Nessuna, nullptr},
    {"txtPol", "Numero Polizza", "Pol", P::Nessuna, nullptr},
    {"txtScaPol", "Scadenza Polizza", "ScaPol", P::Data,
     " --> Scadenza Polizza Assicurativa NON Corretta"},
};

// i counts from 0 and is not checked: campo(3) is DatNas, campo(18) ScaPat. A row added at the top
// would make campo(24) give Ann instead of Cil, with no compile error.
const CampoImportazione *campo(int i) { return &Campi[i]; }

// Dates first, then the vehicle, then the sexes.
const CampoImportazione *const Controllati[] = {campo(3),  campo(18), campo(29), campo(23),
                                                campo(24), campo(4),  campo(7)};

} // namespace

std::span<const CampoImportazione> CampiImportazione() { return Campi; }
std::span<const CampoImportazione *const> CampiControllati() { return Controllati; }
