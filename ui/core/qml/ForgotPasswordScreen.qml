import QtQuick
import Tivora.Core
import Tivora.Components

AuthPage {
    objectName: "forgotPasswordScreen"
    showBack: true
    title: qsTrId("auth.forgot.title")
    subtitle: qsTrId("auth.forgot.subtitle")

    ForgotPasswordForm {
        id: form
    }

    Input {
        objectName: "emailInput"
        width: parent.width
        label: qsTrId("auth.forgot.emailLabel")
        icon: "mail"
        placeholder: qsTrId("auth.login.emailPlaceholder")
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        error: form.emailError
        text: form.email
        onTextChanged: form.email = text
        onSubmitted: form.submit()
        Component.onCompleted: forceActiveFocus()
    }

    Button {
        objectName: "submitButton"
        width: parent.width
        label: qsTrId("auth.forgot.submit")
        loading: form.busy
        onClicked: form.submit()
    }
}
