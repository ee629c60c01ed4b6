#pragma once
// The models and the cell editor behind the time sheet's two grids: the time grid edits the
// sheet's records, the result grid shows the results with the deviation cell coloured.

#include "shell/aiuti.h"
#include "shell/maschere.h"
#include "timing/formato_orario.h"
#include "timing/penalita_aggiuntive.h"
#include "timing/vista_foglio_tempi.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QColor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace griglie_foglio {

inline const char *const titoliTempi[] = {"Nome Prova", "T. Imposto", "Tempo Start",
                                          "T. Passaggio", "P.A."};
inline const char *const titoliRisultati[] = {"Netto", "Scarto", "Penalità"};

inline bool colonnaOrario(int c) { return c == ColTempoStart || c == ColTPassaggio; }

inline QColor coloreStile(StileScarto s)
{
    switch (s) {
    case StileScarto::Errato: return QColor(255, 0, 0);
    case StileScarto::Negativo: return QColor(0, 255, 255);
    case StileScarto::Positivo: return QColor(192, 192, 255);
    case StileScarto::Netto: break;
    }
    return QColor(0, 255, 0);
}

} // namespace griglie_foglio

// The time grid's rows: the sheet's records; an edit goes to the sheet, which writes it.
class ModelloTempi final : public QAbstractTableModel {
public:
    ModelloTempi(VistaFoglioTempi *vista, const FoglioTempi &foglio)
        : QAbstractTableModel(vista), vista_(vista), foglio_(foglio)
    {
    }

    int rowCount(const QModelIndex &p = {}) const override
    {
        return p.isValid() ? 0 : foglio_.righe();
    }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 5; }

    QVariant headerData(int sezione, Qt::Orientation o, int ruolo) const override
    {
        if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 && sezione < 5)
            return QString::fromUtf8(griglie_foglio::titoliTempi[sezione]);
        return QAbstractTableModel::headerData(sezione, o, ruolo);
    }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        // The test's name and imposed time belong to every crew: they take neither focus nor input.
        if (i.column() < ColTempoStart) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid()) return {};
        if (ruolo == Qt::ForegroundRole) return QColor(Qt::black);
        if (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole) return {};
        const RigaFoglio &r = foglio_.riga(i.row());
        switch (i.column()) {
        case ColNomeProva: return r.nom;
        case ColTImposto: return r.tem;
        case ColTempoStart: return FormattaOrario(r.tPar.toString());
        case ColTPassaggio: return FormattaOrario(r.tArr.toString());
        default: return r.penAgg.isNull() ? QString() : TestoNumero(r.penAgg.toDouble());
        }
    }

    bool setData(const QModelIndex &i, const QVariant &valore, int ruolo) override
    {
        if (!i.isValid() || ruolo != Qt::EditRole) return false;
        return vista_->modificaCella(i.row(), i.column(), valore.toString());
    }

    void righeCambiate(int riga)
    {
        emit dataChanged(index(riga, 0), index(riga, columnCount() - 1));
    }
    void ricarica()
    {
        beginResetModel();
        endResetModel();
    }

private:
    VistaFoglioTempi *vista_;
    const FoglioTempi &foglio_;
};

// The result grid's rows, one per row of the time grid; the deviation cell is coloured from the
// stored times when it is drawn.
class ModelloRisultati final : public QAbstractTableModel {
public:
    ModelloRisultati(QObject *genitore, const RisultatiFoglio &ris, const FoglioTempi &foglio)
        : QAbstractTableModel(genitore), ris_(ris), foglio_(foglio)
    {
    }
    int rowCount(const QModelIndex &p = {}) const override
    {
        return p.isValid() ? 0 : int(ris_.righe.size());
    }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 3; }

    QVariant headerData(int sezione, Qt::Orientation o, int ruolo) const override
    {
        if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 && sezione < 3)
            return QString::fromUtf8(griglie_foglio::titoliRisultati[sezione]);
        return QAbstractTableModel::headerData(sezione, o, ruolo);
    }

    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid() || i.row() >= int(ris_.righe.size())) return {};
        const RisultatoRiga &r = ris_.righe[size_t(i.row())];
        switch (ruolo) {
        case Qt::DisplayRole:
            return i.column() == 0 ? r.netto : i.column() == 1 ? r.scarto : r.penalita;
        case Qt::ForegroundRole: return QColor(Qt::black);
        case Qt::BackgroundRole:
            if (i.column() != 1 || i.row() >= foglio_.righe()) return {};
            if (const StileScarto s = StileScartoRiga(foglio_.riga(i.row()));
                s != StileScarto::Positivo)
                return griglie_foglio::coloreStile(s);
            return positivo_;
        case Qt::UserRole:
            if (i.column() != 1 || i.row() >= foglio_.righe()) return {};
            return NomeStile(StileScartoRiga(foglio_.riga(i.row())));
        default: return {};
        }
    }

    void ricarica()
    {
        beginResetModel();
        endResetModel();
    }

    QColor positivo_ = griglie_foglio::coloreStile(StileScarto::Positivo);

private:
    const RisultatiFoglio &ris_;
    const FoglioTempi &foglio_;
};

// Times are typed into a "99:99:99:99" mask and the additional penalty as up to four digits.
// Only digits, Backspace and a time's separator are typed; how an edit ends, and what of it is
// written, is the base's.
class DelegatoFoglio final : public DelegatoCelle {
public:
    using DelegatoCelle::DelegatoCelle;

    QWidget *createEditor(QWidget *genitore, const QStyleOptionViewItem &,
                          const QModelIndex &i) const override
    {
        if (griglie_foglio::colonnaOrario(i.column()))
            return editorMascherato(genitore, i, QStringLiteral("99:99:99:99"));
        auto *campo = new QLineEdit(genitore);
        ApplicaSoloNumeri(campo);
        LimitaLunghezza(campo, CifrePenalitaAggiuntiva);
        return campo;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(o)) {
            // Only a character typed alone: a shortcut (Ctrl+V, whatever text the platform gives
            // it) goes on to the paste rule and the editor.
            const auto *k = static_cast<QKeyEvent *>(e);
            const QString t = k->text();
            // A time's separator moves the caret past the next one, as in every other time box:
            // dropped, the digit after it would go into the group the typist meant to leave.
            const bool separatore = t == QLatin1String(":") && !static_cast<QLineEdit *>(o)->inputMask().isEmpty();
            if (!k->matches(QKeySequence::Paste) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                && !t.isEmpty() && t.at(0).isPrint() && SoloNumeriVal(t.at(0).unicode()) == 0 && !separatore)
                return true;
        }
        return DelegatoCelle::eventFilter(o, e);
    }
};
