"""The YAML libraries people script radio documents with, for the tests.

    yaml_tools.py pyyaml        PyYAML: yaml.safe_dump(yaml.safe_load(document))
    yaml_tools.py ruamel-rt     ruamel.yaml's round trip (YAML 1.2; comments and styles kept)
    yaml_tools.py ruamel-safe   ruamel.yaml's safe loader and dumper
    yaml_tools.py edit CODE     PyYAML: load, run CODE on the document `doc` (ch(n) is channel n), dump
    yaml_tools.py misreaders    a JSON list of texts in; for each, a JSON list of the readers
                                (PyYAML, ruamel YAML 1.2, ruamel YAML 1.1) that read it, standing
                                as a plain scalar, as another scalar than that string: a number,
                                a boolean, a null, a date, another text. A text that cannot stand
                                as a plain scalar at all (a reader fails, or finds a list or map,
                                as in "-" or "a: b") is the YAML emitter's to quote, and none
                                is listed for it.

The document is read from standard input, the result written to standard output.
"""

import io
import json
import sys
import warnings

try:
    import yaml
    from ruamel.yaml import YAML
except ImportError as error:
    sys.exit(f"{error}: install python3-yaml and python3-ruamel.yaml (scripts/install-deps.sh)")


def ruamel_pass(text, typ):
    tool = YAML(typ=typ)
    out = io.StringIO()
    tool.dump(tool.load(text), out)
    return out.getvalue()


def edited(text, code):
    doc = yaml.safe_load(text)

    def ch(number):
        return next(channel for channel in doc["channels"] if channel["number"] == number)

    exec(code, {"doc": doc, "ch": ch})
    return yaml.safe_dump(doc)


class NotAScalar(Exception):
    pass


def misreads(load, text):
    try:
        value = load("v: " + text + "\n")["v"]
    except Exception as error:
        raise NotAScalar from error
    if isinstance(value, (dict, list)):
        raise NotAScalar
    return not isinstance(value, str) or value != text


def misreaders(texts):
    ruamel12 = YAML(typ="safe", pure=True)
    ruamel11 = YAML(typ="safe", pure=True)
    readers = {
        "PyYAML": yaml.safe_load,
        "ruamel YAML 1.2": ruamel12.load,
        "ruamel YAML 1.1": lambda document: ruamel11.load("%YAML 1.1\n---\n" + document),
    }
    found = []
    for text in texts:
        try:
            found.append([name for name, load in readers.items() if misreads(load, text)])
        except NotAScalar:
            found.append([])
    return found


def main():
    # ruamel.yaml warns about the YAML 1.1 floats the texts are meant to try.
    warnings.simplefilter("ignore")
    mode = sys.argv[1]
    text = sys.stdin.read()
    if mode == "pyyaml":
        sys.stdout.write(yaml.safe_dump(yaml.safe_load(text)))
    elif mode == "ruamel-rt":
        sys.stdout.write(ruamel_pass(text, "rt"))
    elif mode == "ruamel-safe":
        sys.stdout.write(ruamel_pass(text, "safe"))
    elif mode == "edit":
        sys.stdout.write(edited(text, sys.argv[2]))
    elif mode == "misreaders":
        json.dump(misreaders(json.loads(text)), sys.stdout)
    else:
        sys.exit(f"unknown mode {mode}")


main()
