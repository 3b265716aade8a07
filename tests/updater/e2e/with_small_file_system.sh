#!/usr/bin/env bash
# Runs a command beside an install whose resources folder is a file system of
# its own, 64 KiB small, and whose waiting update is a link to a file on
# another file system. ZARVEN_SMALL_INSTALL names the folder that holds them:
#   install/             the launcher's folder
#   install/resources/   the small file system; app.asar.update links to
#   download/app.asar.update
# Mounting takes root: without it, or when the mount fails, this fails with
# the reason rather than letting the test pass unrun. The command's exit
# status is kept.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "with_small_file_system.sh: mounting the small file system needs root" >&2
  exit 1
fi
folder=$(mktemp -d "${TMPDIR:-/tmp}/updater-small-fs-XXXXXXXXXX")
resources=$folder/install/resources
cleanup() {
  # Lazily if something still has its working directory there.
  if mountpoint -q "$resources"; then umount "$resources" 2>/dev/null || umount -l "$resources"; fi
  rm -rf "$folder"
}
trap cleanup EXIT

mkdir -p "$resources" "$folder/download"
if ! mount -t tmpfs -o size=64k,mode=0755 tmpfs "$resources"; then
  echo "with_small_file_system.sh: cannot mount a 64 KiB tmpfs on $resources" >&2
  exit 1
fi
ln -s "$folder/download/app.asar.update" "$resources/app.asar.update"

status=0
ZARVEN_SMALL_INSTALL=$folder "$@" || status=$?
exit "$status"
