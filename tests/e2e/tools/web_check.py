#!/usr/bin/python3
"""Reads the web page and the JSON document of a run the way a browser and another program do.

  web_check.py page FILE   strict HTML5 parse; prints "valid", then one line per table row: the
                           JSON list of its cells, each [text, link target or null]
  web_check.py links FILE  strict HTML5 parse; prints the target of every link, in order
  web_check.py json FILE   strict UTF-8 and JSON parse; prints every member of the document but
                           "boards", then each board, one JSON object a line

Every text is printed as JSON with ASCII escapes, so that the caller compares plain bytes. Exits 1
on the first error, 77 when html5lib (Debian package python3-html5lib) is not installed.
"""
import json
import sys


def dumps(value):
    return json.dumps(value, ensure_ascii=True)


def page(data):
    try:
        import html5lib
    except ImportError:
        print("python3-html5lib is not installed")
        sys.exit(77)
    data.decode("utf-8")  # strict: a byte that is not UTF-8 is an error
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    document = parser.parse(data)
    if sys.argv[1] == "links":
        for a in document.iter("a"):
            print(a.get("href"))
        return
    print("valid")
    for row in document.iter("tr"):
        cells = []
        for cell in row:
            links = [a.get("href") for a in cell.iter("a")]
            cells.append(["".join(cell.itertext()), links[0] if links else None])
        print(dumps(cells))


def document(data):
    value = json.loads(data.decode("utf-8"))
    for key, member in value.items():
        if key != "boards":
            print(dumps({key: member}))
    for board in value["boards"]:
        print(dumps(board))


def main():
    kind, name = sys.argv[1], sys.argv[2]
    with open(name, "rb") as f:
        data = f.read()
    try:
        document(data) if kind == "json" else page(data)
    except Exception as error:  # noqa: BLE001 - every failure is the test's finding
        print("error: %s: %s" % (type(error).__name__, error))
        sys.exit(1)


main()
