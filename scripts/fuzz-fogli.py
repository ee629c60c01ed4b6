#!/usr/bin/env python3
"""Mutation run over the workbook import (not part of CI; rerun it after touching the reader).

    scripts/fuzz-fogli.py BUILD_DIR [--mutations N] [--seed S] [--keep DIR] [--jobs J]

Takes sample workbooks (the .xls kept in tests/data/registration and an .xlsx and an .ods
written here as common writers save them), mutates them N times (bytes, numbers, references,
repeated cells and rows, relationship types, entities, deletions) and reads each one twice:
with the reader program alone, whose output stream is checked here, and with
tarvo-esito-cartelle, the program's own side of the import (built with the tests).

It flags:
  WRONG    a reading that succeeded on a workbook the rules refuse: a reference past row
           1,048,576 or column XFD, two cells at one place, a first sheet that is no worksheet,
           an external entity, a value past the sheet in an .ods; a text holding a NUL; a cell
           read where the sheet has none or a value the sheet holds that was not read;
  CRASH    the program's side ended abnormally or hung (the reader may fault: that is what it is
           isolated for, and it is only counted);
  ODD      the two readings disagree, or the message is not the one the import gives;
  SUSPECT  read although Python's own XML parser refuses the part: worth a look by hand.
Flagged files are copied to --keep (default: a temporary folder, printed at the end).
Exit status 1 when anything is WRONG or CRASH.
"""
import argparse
import collections
import concurrent.futures
import os
import random
import re
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NON_LEGGIBILE = "Il File NON è una Cartella di Lavoro Excel Leggibile"
RIGHE, COLONNE = 1048576, 16384
NS_FOGLIO = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
NS_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
NS_RELDOC = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
NS_TAB = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
NS_UFF = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
NS_TXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"

# ---- sample workbooks ----

def xlsx_campione():
    rel = '<Relationship Id="%s" Type="' + NS_RELDOC + '/%s" Target="%s"/>'
    rels = '<Relationships xmlns="' + NS_REL + '">%s</Relationships>'
    ns = 'xmlns="%s"' % NS_FOGLIO
    testa = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    righe = ''.join(
        '<row r="%d"><c r="A%d"><v>%d</v></c><c r="B%d" t="s"><v>%d</v></c><c r="C%d" t="inlineStr"><is><t>Via %d</t></is></c>'
        '<c r="D%d" t="b"><v>1</v></c><c r="E%d"><f>1+1</f><v>2</v></c><c r="F%d" t="str"><v>m</v></c></row>'
        % (r, r, r, r, r % 3, r, r, r, r, r) for r in range(1, 8))
    righe += '<row><c><v>99</v></c><c t="s"><v>1</v></c></row>'
    return {
        '[Content_Types].xml': '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/></Types>',
        '_rels/.rels': rels % (rel % ('rId1', 'officeDocument', 'xl/workbook.xml')),
        'xl/workbook.xml': testa + '<workbook %s xmlns:r="%s"><sheets><sheet name="Iscritti" sheetId="1" r:id="rId1"/>'
        '<sheet name="Altro" sheetId="2" r:id="rId3"/></sheets></workbook>' % (ns, NS_RELDOC),
        'xl/_rels/workbook.xml.rels': rels % (rel % ('rId1', 'worksheet', 'worksheets/sheet1.xml')
                                              + rel % ('rId2', 'sharedStrings', 'sharedStrings.xml')
                                              + rel % ('rId3', 'worksheet', 'worksheets/sheet2.xml')),
        'xl/sharedStrings.xml': testa + '<sst %s><si><t>Rossi</t></si><si><t>Verdi</t></si><si><r><t>Bi</t></r><r><t>anchi</t></r></si></sst>' % ns,
        'xl/worksheets/sheet1.xml': testa + '<worksheet %s><sheetData>%s</sheetData></worksheet>' % (ns, righe),
        'xl/worksheets/sheet2.xml': testa + '<worksheet %s><sheetData><row r="1"><c r="A1"><v>5</v></c></row></sheetData></worksheet>' % ns,
    }


def ods_campione():
    righe = ''.join(
        '<table:table-row><table:table-cell office:value-type="float" office:value="%d"><text:p>%d</text:p></table:table-cell>'
        '<table:table-cell office:value-type="string"><text:p>Rossi <text:s text:c="2"/>%d</text:p></table:table-cell>'
        '<table:table-cell table:number-columns-repeated="2"/>'
        '<table:table-cell office:value-type="date" office:date-value="1960-03-%02d"><text:p>x</text:p></table:table-cell>'
        '<table:table-cell><text:p>m</text:p></table:table-cell></table:table-row>' % (r, r, r, r) for r in range(1, 8))
    righe += '<table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="4"/></table:table-row>'
    righe += '<table:table-row><table:table-cell office:value-type="float" office:value="9" table:number-columns-repeated="2"/></table:table-row>'
    contenuto = ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content xmlns:office="%s" xmlns:table="%s" '
                 'xmlns:text="%s"><office:body><office:spreadsheet><table:table table:name="Iscritti">%s</table:table>'
                 '<table:table table:name="Altro"><table:table-row><table:table-cell office:value-type="float" office:value="5"/>'
                 '</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>'
                 % (NS_UFF, NS_TAB, NS_TXT, righe))
    return {'mimetype': 'application/vnd.oasis.opendocument.spreadsheet', 'content.xml': contenuto}


def scrivi_zip(percorso, voci, comprimi=True):
    with zipfile.ZipFile(percorso, 'w', zipfile.ZIP_DEFLATED if comprimi else zipfile.ZIP_STORED) as z:
        for nome, dati in voci.items():
            z.writestr(nome, dati if isinstance(dati, bytes) else dati.encode('utf-8'))

# ---- mutations ----

NUMERI = [b'0', b'-1', b'1', b'2', b'65536', b'1048576', b'1048577', b'16384', b'16385', b'4294967297',
          b'99999999999', b'1e3', b'+1', b' 1', b'']
RIFERIMENTI = [b'A1', b'B1', b'A2', b'XFD1', b'XFE1', b'AAAA1', b'A1048576', b'A1048577', b'A4294967297',
               b'a1', b'A0', b'1A', b'$A$1', b'']


def muta_xml(dati, caso):
    tipo = caso.choice(['byte', 'numero', 'riferimento', 'duplica', 'cancella', 'tipo', 'entita', 'dtd'])
    if tipo == 'byte' and dati:
        dati = bytearray(dati)
        for _ in range(caso.randint(1, 4)):
            dati[caso.randrange(len(dati))] = caso.randrange(256)
        return bytes(dati)
    if tipo == 'numero':
        trovati = list(re.finditer(rb'="(-?[0-9][0-9.eE+-]*)"', dati))
        if trovati:
            m = caso.choice(trovati)
            return dati[:m.start(1)] + caso.choice(NUMERI) + dati[m.end(1):]
    if tipo == 'riferimento':
        trovati = list(re.finditer(rb' r="([A-Za-z]*[0-9]+)"', dati))
        if trovati:
            m = caso.choice(trovati)
            return dati[:m.start(1)] + caso.choice(RIFERIMENTI) + dati[m.end(1):]
    if tipo == 'duplica':
        trovati = list(re.finditer(rb'<(c|row|table:table-cell|table:table-row)\b[^>]*?(/>|>.*?</\1>)', dati, re.S))
        if trovati:
            m = caso.choice(trovati)
            return dati[:m.end()] + m.group(0) + dati[m.end():]
    if tipo == 'cancella' and dati:
        inizio = caso.randrange(len(dati))
        return dati[:inizio] + dati[inizio + caso.randint(1, 40):]
    if tipo == 'tipo':
        trovati = list(re.finditer(rb'Type="[^"]*"', dati))
        if trovati:
            m = caso.choice(trovati)
            i = caso.randrange(m.start() + 6, m.end() - 1)
            return dati[:i] + bytes([caso.randrange(33, 127)]) + dati[i + 1:]
    if tipo in ('entita', 'dtd'):
        testi = list(re.finditer(rb'>([^<>]+)<', dati))
        if testi:
            m = caso.choice(testi)
            dati = dati[:m.start(1)] + caso.choice([b'&e;', b'&#0;', b'a&#0;b', b'&amp;', b'&#x41;']) + dati[m.end(1):]
        if tipo == 'dtd':
            radice = re.search(rb'<[A-Za-z][^?!]', dati)
            if radice:
                dtd = caso.choice([b'<!DOCTYPE x [<!ENTITY e SYSTEM "file:///etc/hostname">]>',
                                   b'<!DOCTYPE x [<!ENTITY e "testo">]>', b'<!DOCTYPE x SYSTEM "x.dtd">'])
                dati = dati[:radice.start()] + dtd + dati[radice.start():]
        return dati
    return dati


def muta_pacchetto(voci, caso):
    voci = {n: (d if isinstance(d, bytes) else d.encode('utf-8')) for n, d in voci.items()}
    # Mostly the parts that decide what is read.
    pesi = [(n, 6 if re.search(r'sheet1|content|sharedStrings|workbook', n) else 1) for n in voci]
    for _ in range(caso.randint(1, 3)):
        nome = caso.choices([n for n, _ in pesi], [p for _, p in pesi])[0]
        voci[nome] = muta_xml(voci[nome], caso)
    return voci


def muta_binario(dati, caso):
    dati = bytearray(dati)
    for _ in range(caso.randint(1, 8)):
        i = caso.randrange(len(dati) - 4)
        if caso.random() < 0.5:
            dati[i] = caso.randrange(256)
        else:
            dati[i:i + 4] = struct.pack('<I', caso.choice([0, 0xFFFF, 0xFFFFFFFF, 0x10000, 0x100000, 0x7FFFFFFF]))
    return bytes(dati)

# ---- the reader's stream ----

def leggi_trama(dati):
    """The cells of the stream as {(row, column): (kind, value)}; None when the stream is broken."""
    testa = b'TARVO-CELLE-1\n'
    if not dati.startswith(testa):
        return None
    pos, celle = len(testa), {}
    try:
        while True:
            tipo = dati[pos:pos + 1]
            pos += 1
            if tipo == b'F':
                (n,) = struct.unpack_from('<I', dati, pos)
                return celle if n == len(celle) and pos + 4 == len(dati) else None
            riga, colonna = struct.unpack_from('<II', dati, pos)
            pos += 8
            if tipo == b'N':
                valore = struct.unpack_from('<d', dati, pos)[0]
                pos += 8
            elif tipo == b'T':
                (n,) = struct.unpack_from('<I', dati, pos)
                valore = dati[pos + 4:pos + 4 + n].decode('utf-8')
                pos += 4 + n
            elif tipo == b'D':
                valore = struct.unpack_from('<qI', dati, pos)
                pos += 12
            elif tipo == b'O':
                valore = struct.unpack_from('<I', dati, pos)[0]
                pos += 4
            elif tipo == b'X':
                valore = None
            else:
                return None
            celle[(riga, colonna)] = (tipo, valore)
    except (struct.error, UnicodeDecodeError):
        return None

# ---- what the rules say of a package ----

class Rifiutabile(Exception):
    """The workbook breaks a rule: reading it must fail."""


class Dubbio(Exception):
    """Python cannot tell (its parser refuses the part)."""


def xml_di(dati):
    if re.search(rb'<!ENTITY\s+%?\s*[^\s]+\s+(SYSTEM|PUBLIC)', dati):
        raise Rifiutabile('external entity')
    try:
        return ET.fromstring(dati)
    except ET.ParseError as e:
        raise Dubbio('python XML: %s' % e)


def parte(voci, nome):
    for n, d in voci.items():
        if n.lower() == nome.lower():
            return n, d
    return None, None


def risolvi(cartella, destinazione):
    percorso = destinazione if destinazione.startswith('/') else cartella + '/' + destinazione
    pulito = os.path.normpath('/' + percorso).lstrip('/')
    return pulito


def celle_xlsx(voci):
    """Positions the first sheet holds a value at."""
    for n, d in voci.items():
        if n.lower().endswith('.xml') and re.search(rb'<!ENTITY\s+%?\s*[^\s]+\s+(SYSTEM|PUBLIC)', d):
            raise Rifiutabile('external entity in %s' % n)
    _, rels = parte(voci, '_rels/.rels')
    if rels is None:
        raise Dubbio('no package relationships')
    libro = None
    for r in xml_di(rels).iter('{%s}Relationship' % NS_REL):
        if r.get('Type') == NS_RELDOC + '/officeDocument':
            libro = risolvi('', r.get('Target', ''))
            break
    nome_libro, dati_libro = parte(voci, libro or '')
    if dati_libro is None:
        raise Dubbio('no workbook part')
    primo = next(xml_di(dati_libro).iter('{%s}sheet' % NS_FOGLIO), None)
    if primo is None:
        raise Dubbio('no sheet listed')
    rid = primo.get('{%s}id' % NS_RELDOC)
    cartella = nome_libro.rsplit('/', 1)[0] if '/' in nome_libro else ''
    _, rels_libro = parte(voci, (cartella + '/' if cartella else '') + '_rels/' + nome_libro.rsplit('/', 1)[-1] + '.rels')
    if rels_libro is None:
        raise Dubbio('no workbook relationships')
    foglio = None
    for r in xml_di(rels_libro).iter('{%s}Relationship' % NS_REL):
        if r.get('Id') == rid:
            if r.get('Type') != NS_RELDOC + '/worksheet':
                raise Rifiutabile('first sheet relationship type %r' % r.get('Type'))
            foglio = risolvi(cartella, r.get('Target', ''))
            break
    _, dati_foglio = parte(voci, foglio or '')
    if dati_foglio is None:
        raise Dubbio('no first sheet part')
    posti, piene, riga = set(), set(), 0
    for row in xml_di(dati_foglio).iter('{%s}row' % NS_FOGLIO):
        r = row.get('r')
        if r is None:
            riga += 1
        elif re.fullmatch(r'[0-9]{1,7}', r) and 1 <= int(r) <= RIGHE:
            riga = int(r)
        else:
            raise Rifiutabile('row number %r' % r)
        if riga > RIGHE:
            raise Rifiutabile('row past the sheet')
        colonna = 0
        for c in row.findall('{%s}c' % NS_FOGLIO):
            ref = c.get('r')
            if ref is None:
                colonna += 1
            else:
                m = re.fullmatch(r'([A-Za-z]{1,3})([0-9]{1,7})', ref)
                if not m or int(m.group(2)) != riga:
                    raise Rifiutabile('cell reference %r in row %d' % (ref, riga))
                colonna = 0
                for lettera in m.group(1).upper():
                    colonna = colonna * 26 + ord(lettera) - 64
            if colonna > COLONNE:
                raise Rifiutabile('column past XFD')
            if (riga, colonna) in posti:
                raise Rifiutabile('two cells at %d,%d' % (riga, colonna))
            posti.add((riga, colonna))
            v = c.find('{%s}v' % NS_FOGLIO)
            if (v is not None and (v.text or '').strip()) or c.find('{%s}is' % NS_FOGLIO) is not None:
                piene.add((riga, colonna))
    return posti, piene


def celle_ods(voci):
    _, contenuto = parte(voci, 'content.xml')
    if contenuto is None:
        raise Dubbio('no content.xml')
    radice = xml_di(contenuto)
    tabella = next(radice.iter('{%s}table' % NS_TAB), None)
    if tabella is None:
        raise Dubbio('no table')
    piene, riga = set(), 0
    for row in tabella.iter('{%s}table-row' % NS_TAB):
        righe = int(row.get('{%s}number-rows-repeated' % NS_TAB, '1'))
        colonna, valori = 0, []
        for c in row:
            if c.tag not in ('{%s}table-cell' % NS_TAB, '{%s}covered-table-cell' % NS_TAB):
                continue
            colonne = int(c.get('{%s}number-columns-repeated' % NS_TAB, '1'))
            if c.get('{%s}value-type' % NS_UFF) or c.find('{%s}p' % NS_TXT) is not None or c.find('{%s}h' % NS_TXT) is not None:
                if colonna + colonne > COLONNE:
                    raise Rifiutabile('value past XFD')
                valori += [colonna + k + 1 for k in range(colonne)]
            colonna += colonne
        if valori and riga + righe > RIGHE:
            raise Rifiutabile('value past row 1,048,576')
        if valori:
            piene |= {(riga + k + 1, c) for k in range(righe) for c in valori}
        riga += min(righe, RIGHE)
    return piene, piene

# ---- the run ----

def esegui_lettore(lettore, percorso):
    def limiti():
        resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))
        resource.setrlimit(resource.RLIMIT_CPU, (30, 31))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    try:
        p = subprocess.run([lettore, percorso, '1000000', str(256 << 20)], capture_output=True, timeout=60,
                           preexec_fn=limiti)
        return p.returncode, p.stdout
    except subprocess.TimeoutExpired:
        return 'timeout', b''


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument('build')
    a.add_argument('--mutations', type=int, default=3000)
    a.add_argument('--seed', type=int, default=1)
    a.add_argument('--keep')
    a.add_argument('--jobs', type=int, default=4)
    opz = a.parse_args()
    bin_dir = os.path.join(os.path.abspath(opz.build), 'bin')
    lettore = os.path.join(bin_dir, 'tarvo-lettore-fogli')
    esito = os.path.join(bin_dir, 'tarvo-esito-cartelle')
    for p in (lettore, esito):
        if not os.access(p, os.X_OK):
            sys.exit('missing %s: build the tests first' % p)
    caso = random.Random(opz.seed)
    lavoro = tempfile.mkdtemp(prefix='fuzz-fogli-')
    tenuti = opz.keep or os.path.join(lavoro, 'segnalati')
    os.makedirs(tenuti, exist_ok=True)

    campioni = [('xlsx', xlsx_campione()), ('ods', ods_campione())]
    dati_xls = os.path.join(REPO, 'tests', 'data', 'registration')
    for n in sorted(os.listdir(dati_xls)):
        if n.endswith('.xls'):
            with open(os.path.join(dati_xls, n), 'rb') as f:
                campioni.append(('xls', f.read()))

    conti = collections.Counter()
    segnalati = []
    lettura = {}

    def segnala(genere, percorso, motivo):
        segnalati.append((genere, os.path.basename(percorso), motivo))
        shutil.copy(percorso, tenuti)

    file_prova, prove = [], []
    for i in range(opz.mutations):
        genere, campione = campioni[i % len(campioni)]
        percorso = os.path.join(lavoro, 'm%05d.%s' % (i, genere))
        voci = None
        if genere == 'xls':
            with open(percorso, 'wb') as f:
                f.write(muta_binario(campione, caso))
        else:
            voci = muta_pacchetto(campione, caso)
            scrivi_zip(percorso, voci, comprimi=caso.random() < 0.7)
            if caso.random() < 0.05:
                with open(percorso, 'rb') as f:
                    grezzo = f.read()
                with open(percorso, 'wb') as f:
                    f.write(muta_binario(grezzo, caso))
                voci = None  # the package itself is spoiled: only the reader can tell
        file_prova.append(percorso)
        prove.append((percorso, genere, voci))

    with concurrent.futures.ThreadPoolExecutor(opz.jobs) as gruppo:
        uscite = list(gruppo.map(lambda prova: esegui_lettore(lettore, prova[0]), prove))
    for (percorso, genere, voci), (rc, uscita) in zip(prove, uscite):
        celle = leggi_trama(uscita) if rc == 0 else None
        lettura[percorso] = celle is not None
        if rc == 'timeout':
            conti['reader timed out (contained)'] += 1
        elif isinstance(rc, int) and rc < 0:
            conti['reader faulted (contained)'] += 1
        elif rc != 0:
            conti['refused'] += 1
        elif celle is None:
            conti['reader wrote a broken stream'] += 1
        else:
            conti['read'] += 1
        if celle is None:
            continue
        if any(t == b'T' and '\0' in v for t, v in celle.values()):
            segnala('WRONG', percorso, 'a text holding a NUL was read')
            continue
        if voci is None or genere == 'xls':
            continue
        try:
            posti, piene = celle_xlsx(voci) if genere == 'xlsx' else celle_ods(voci)
        except Rifiutabile as e:
            segnala('WRONG', percorso, 'read although: %s' % e)
            continue
        except (Dubbio, ValueError) as e:
            segnala('SUSPECT', percorso, str(e))
            continue
        lette = set(celle)
        if lette - posti:
            segnala('WRONG', percorso, 'cells read where the sheet has none: %s' % sorted(lette - posti)[:5])
        elif piene - lette:
            segnala('WRONG', percorso, 'values of the sheet not read: %s' % sorted(piene - lette)[:5])

    # The program's side, a batch at a time: it must end normally with one line per file.
    def lotto_esiti(lotto):
        try:
            p = subprocess.run([esito] + lotto, capture_output=True, timeout=100 * 70,
                               env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
            return p.stdout.decode('utf-8', 'replace').splitlines(), p.returncode
        except subprocess.TimeoutExpired as e:
            return (e.stdout or b'').decode('utf-8', 'replace').splitlines(), 'timeout'

    lotti = [file_prova[i:i + 100] for i in range(0, len(file_prova), 100)]
    with concurrent.futures.ThreadPoolExecutor(opz.jobs) as gruppo:
        risultati = list(gruppo.map(lotto_esiti, lotti))
    for lotto, (righe, fine) in zip(lotti, risultati):
        esiti = dict(r.split('\t', 1) for r in righe if '\t' in r)
        for percorso in lotto:
            if percorso not in esiti:
                segnala('CRASH', percorso, 'the program side ended (%s) on or before this file' % fine)
                break
            e = esiti[percorso]
            if e not in ('letta', NON_LEGGIBILE):
                segnala('ODD', percorso, 'message %r' % e)
            elif (e == 'letta') != lettura[percorso]:
                segnala('ODD', percorso, 'program side %r, reader alone %s' % (e, 'read' if lettura[percorso] else 'refused'))

    print('%d mutated workbooks (seed %d):' % (len(file_prova), opz.seed))
    for k, v in sorted(conti.items()):
        print('  %-34s %d' % (k, v))
    for genere in ('WRONG', 'CRASH', 'ODD', 'SUSPECT'):
        lista = [s for s in segnalati if s[0] == genere]
        print('%s: %d' % (genere, len(lista)))
        for _, nome, motivo in lista[:20]:
            print('  %s  %s' % (nome, motivo))
    print('flagged files in %s' % tenuti)
    return 1 if any(s[0] in ('WRONG', 'CRASH') for s in segnalati) else 0


if __name__ == '__main__':
    sys.exit(main())
