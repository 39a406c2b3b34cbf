#!/usr/bin/env python3
"""A local stand-in for the maker's server, so that a developer can try the game's server
updates by hand and tests can run against it.

It answers GET requests from a table of routes (routes.json in this folder): a request path
maps to a file of this folder whose text is the answer, sent as it stands with the type
application/json. The query is logged and otherwise ignored. A path that is not in the table
answers 404; a route naming a file outside this folder (an absolute path, "..", a link that
leads out) or a file that is missing answers 404 too, with a line that says why, so nothing
but the listed answer files is ever served. The table is read again for every request, so an
answer can be edited while the server runs.

Usage: stand_in.py [--host 127.0.0.1] [--port 8765] [--routes FILE]
With --port 0 the system picks a free port; the first line printed names the address.
"""
import argparse
import http.server
import json
import pathlib
import sys

FOLDER = pathlib.Path(__file__).resolve().parent
# The largest answer file served; the game refuses bigger answers anyway.
MAX_ANSWER_BYTES = 1 << 20


def load_routes(routes_file):
    """The table {path: file name}, or raises ValueError naming what is wrong."""
    try:
        document = json.loads(routes_file.read_text(encoding="utf-8"))
    except (OSError, UnicodeDecodeError, json.JSONDecodeError) as error:
        raise ValueError(f"{routes_file}: {error}") from error
    routes = document.get("routes") if isinstance(document, dict) else None
    if not isinstance(routes, dict) or not all(
            isinstance(k, str) and isinstance(v, str) for k, v in routes.items()):
        raise ValueError(f'{routes_file}: "routes" must map request paths to file names')
    return routes


def answer_file(folder, name):
    """The file `name` names inside `folder`, or None when it would be outside it."""
    candidate = (folder / name).resolve()
    if candidate == folder or folder not in candidate.parents:
        return None
    return candidate


class StandIn(http.server.BaseHTTPRequestHandler):
    server_version = "StravoStandIn/1"
    routes_file = FOLDER / "routes.json"

    def do_GET(self):
        path, _, query = self.path.partition("?")
        try:
            routes = load_routes(self.routes_file)
        except ValueError as error:
            self.log_message("the routes do not read: %s", error)
            self.send_text(500, "the stand-in's routes do not read\n")
            return
        name = routes.get(path)
        if name is None:
            self.send_text(404, f"no route for {path}\n")
            return
        folder = self.routes_file.resolve().parent
        file = answer_file(folder, name)
        if file is None:
            self.log_message("the route %s names %r, outside %s: refused", path, name, folder)
            self.send_text(404, f"no route for {path}\n")
            return
        try:
            if file.stat().st_size > MAX_ANSWER_BYTES:
                raise OSError(f"larger than {MAX_ANSWER_BYTES} bytes")
            body = file.read_bytes()
        except OSError as error:
            self.log_message("the answer of %s (%s) does not read: %s", path, name, error)
            self.send_text(404, f"no answer for {path}\n")
            return
        self.log_message("GET %s?%s -> %s", path, query, name)
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_text(self, status, text):
        body = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("--routes", type=pathlib.Path, default=FOLDER / "routes.json",
                        help="the table of routes; answer files are looked up beside it")
    options = parser.parse_args(arguments)
    try:
        load_routes(options.routes)
    except ValueError as error:
        print(f"stand-in: {error}", file=sys.stderr)
        return 2
    StandIn.routes_file = options.routes
    try:
        server = http.server.ThreadingHTTPServer((options.host, options.port), StandIn)
    except OSError as error:
        print(f"stand-in: cannot listen on {options.host}:{options.port}: {error}",
              file=sys.stderr)
        return 1
    host, port = server.server_address[:2]
    print(f"stand-in serving on http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
