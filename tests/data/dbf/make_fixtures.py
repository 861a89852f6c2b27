#!/usr/bin/env python3
# Makes the dBase III fixtures of the dBase tests with a real dBase library
# (Debian python3-dbf). Run from this folder; the files are checked in.
import datetime
import os

import dbf


def make(name, fields, rows, deleted=()):
    for ext in (".dbf", ".dbt"):
        if os.path.exists(name + ext):
            os.remove(name + ext)
    t = dbf.Table(name + ".dbf", fields, dbf_type="db3", codepage="cp437")
    t.open(mode=dbf.READ_WRITE)
    for r in rows:
        t.append(r)
    for i in deleted:
        dbf.delete(t[i])
    t.close()


# Character, numeric, date, logical and memo fields; the second record deleted.
make("people",
     "name C(20); age N(3,0); salary N(10,2); born D; member L; notes M",
     [("Ann Smith", 34, 1234.5, datetime.date(1990, 5, 17), True, "Likes tea."),
      ("Bob Jones", 41, 99.99, datetime.date(1983, 1, 2), False, "Gone."),
      ("Cl\u00e9o M\u00fcller", 7, 0, datetime.date(2017, 12, 31), None, ""),
      ("Dee", 100, 1e6, None, True, "A longer memo\r\nover two lines.")],
     deleted=(1,))

# No records at all.
make("empty", "code C(8); qty N(5,0)", [])

# More fields than the viewer shows at once, and one wider than its value column.
fields = "; ".join("f%02d C(6)" % i for i in range(1, 31)) + "; long C(100)"
make("wide", fields,
     [tuple("r%dc%d" % (r, i) for i in range(1, 31)) + ("".join(chr(65 + k % 26) for k in range(100)),)
      for r in (1, 2)])
