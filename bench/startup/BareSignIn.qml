import QtQuick
import QtQuick.Controls.Basic

// The sign-in screen's controls and nothing else, in the client's window size: what any
// Qt Quick program pays to show them.
ApplicationWindow {
    width: 1280
    height: 840
    visible: true
    title: "Bare sign-in"

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, form.implicitHeight)

        Column {
            id: form

            objectName: "loginScreen"
            width: 420
            anchors.centerIn: parent
            spacing: 16

            Text {
                width: parent.width
                text: "Sign in to Tivora"
                font.pixelSize: 28
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }

            Text {
                width: parent.width
                text: "Manage your events"
                horizontalAlignment: Text.AlignHCenter
            }

            Button {
                width: parent.width
                text: "Continue with Google"
            }

            Text {
                width: parent.width
                text: "or with email"
                horizontalAlignment: Text.AlignHCenter
            }

            TextField {
                width: parent.width
                placeholderText: "you@example.com"
                focus: true
            }

            TextField {
                width: parent.width
                placeholderText: "Password"
                echoMode: TextInput.Password
            }

            Button {
                anchors.right: parent.right
                flat: true
                text: "Forgot password?"
            }

            Button {
                width: parent.width
                text: "Sign in"
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "No account?"
                }

                Button {
                    flat: true
                    text: "Create"
                }
            }
        }
    }
}
