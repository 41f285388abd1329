# SPDX-License-Identifier: MIT
# pixwright as a batch worker. Build the packages first (scripts/package.sh),
# then, from the top of the tree:
#   podman build -t pixwright -f Containerfile .
#   podman run --rm --user "$(id -u):$(id -g)" -v "$PWD/clipart:/in:ro" -v "$PWD/png:/out" \
#     pixwright convert -o /out -r --skip-existing /in
# CI checks the same steps without a container runtime
# (scripts/container-check.sh): it resolves this apt-get install against an
# empty system and runs the entry point from a root of the unpacked packages.
FROM debian:12-slim
# The packages are bind-mounted for the one step, so no layer keeps them.
RUN --mount=type=bind,source=build/package,target=/tmp/owpg \
    apt-get update \
 && apt-get install -y --no-install-recommends \
      /tmp/owpg/pixwright_*.deb /tmp/owpg/owpg-filter_*.deb /tmp/owpg/libowpg-platform[0-9]*_*.deb \
      fonts-liberation2 \
 && rm -rf /var/lib/apt/lists/*
WORKDIR /work
ENTRYPOINT ["pixwright"]
CMD ["--help"]
